/*
 * Gives the provider its starting value, an optional without a label.
 */
#include "features/account/download_location_label.h"

namespace kx {

const Provider<std::optional<QString>> downloadLocationLabelProvider(
    "downloadLocationLabelProvider", [](Ref&) { return std::optional<QString>(); });

}  // namespace kx

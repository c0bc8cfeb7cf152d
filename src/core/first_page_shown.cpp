#include "core/first_page_shown.h"

namespace kx {

const Provider<std::shared_ptr<Completion>> firstPageShownProvider(
    "firstPageShownProvider", [](Ref&) { return Completion::completed(); });

}  // namespace kx

// The download location shown in the settings.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

// None until the start-up binds the chosen download folder.
extern const Provider<std::optional<QString>> downloadLocationLabelProvider;

}  // namespace kx

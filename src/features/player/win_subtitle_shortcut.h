// Saving a subtitle shortcut's step: the saved style is read (once it has loaded), stepped
// by the key and saved back, one key at a time.
#pragma once

#include "core/player/subtitle_style.h"
#include "platform/async/serial_queue.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kx {

class ProviderContainer;

// The saved style; none when the key steps nothing.
QCoro::Task<std::optional<SubtitleStyle>> saveSubtitleShortcut(SerialQueue queue, ProviderContainer* container, int key);

}  // namespace kx

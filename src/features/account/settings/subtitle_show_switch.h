// Switches subtitles on or off in the saved subtitle style, keeping the rest of it.
#pragma once

#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>

namespace kx {

// When the saved style was not read yet it is read again first; if it still cannot be
// read nothing is saved, so the defaults never replace it.
QCoro::Task<> saveSubtitleShow(ProviderContainer& container, bool show);

}  // namespace kx

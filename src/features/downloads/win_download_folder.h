// The download folder the user chose on the desktop, as saved in the download settings.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

// The saved folder, normalised; none when none was chosen or the settings are unreadable.
extern const FutureProvider<std::optional<QString>> winDownloadFolderProvider;

}  // namespace kx

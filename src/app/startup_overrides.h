// The bindings of the root provider container: the platform services made at start-up
// and the few providers whose bodies this build computes from others. The order is kept.
#pragma once

#include "app/app_startup.h"
#include "core/config/loaded_config.h"
#include "core/offline/folder_hints.h"
#include "core/realtime/pusher_settings.h"
#include "services/session/session_state.h"
#include "platform/provider/provider.h"

#include <optional>
#include <vector>

namespace kx {

// The realtime settings of a configuration state: none while none is loaded, without a
// realtime section, or with the realtime switch off.
std::optional<PusherSettings> pusherSettingsOf(const AsyncValue<LoadedConfig>& config);

// The signed-in user's id, or none.
std::optional<QString> realtimeUserIdOf(const AsyncValue<SessionState>& session);

std::vector<Override> startupOverrides(const StartupServices& services, const FolderHints& hints);

}  // namespace kx

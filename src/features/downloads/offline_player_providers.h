// The app's one offline player and the engine it plays with.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class OfflinePlayer;
class PlayerEngine;

using OfflineEngineFactory = std::function<std::shared_ptr<PlayerEngine>()>;

// Stops the shared desktop player first, then makes a desktop libmpv engine that shows
// the offline player page over itself when it opens an episode.
extern const Provider<OfflineEngineFactory> offlineEngineFactoryProvider;

// Built on first use; sends the ledger while a user is online, also when one comes online.
extern const Provider<std::shared_ptr<OfflinePlayer>> offlinePlayerProvider;

// Whose ledger a send may go out for: the signed-in user's only, so seconds another
// account counted on this device wait until that account signs in. None: send nothing.
std::optional<QString> tuviFlushUserId(const std::optional<QString>& requested, const QString& onlineUserId);

}  // namespace kx

/*
 * Wires the offline player to the rest of the app: the store that keeps watch positions, the
 * ledger of counted seconds, the progress repository and the download queue. The coroutines at the
 * top do the work behind the callbacks handed to OfflinePlayer. offlinePlayerProvider builds the
 * player and starts ledger sends at three moments: at once, when a user comes online, and when the
 * network changes to a usable kind. Each send passes through offlinePlayerFlush, which checks the
 * user again. The container is held as a raw pointer throughout, so it must outlive these
 * callbacks and tasks.
 */
#include "features/downloads/offline_player_providers.h"

#include "core/netquality/network_info_providers.h"
#include "core/network/api_client.h"
#include "core/offline/download_queue.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "core/offline/offline_tuvi_ledger.h"
#include "core/player/mpv_player_engine.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/progress_repository.h"
#include "services/session/session_controller.h"
#include "services/downloads/download_queue_provider.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/presented_offline_engine.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/shared_player_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/nav/app_router.h"

#include <QJsonValue>

namespace kx {

namespace {

// The user that may use the network now: signed in, not an offline session, with an id.
std::optional<QString> offlinePlayerOnlineUser(ProviderContainer& container) {
    const std::optional<SignedIn> signedIn = container.read(signedInProvider);
    if (!signedIn || signedIn->offline || signedIn->user.id.isEmpty())
        return std::nullopt;
    return signedIn->user.id;
}

// Merges the position into the record's existing meta instead of replacing it, so other keys stay.
// The change runs inside the store's update on the item it supplies, not on a copy the caller read
// earlier.
QCoro::Task<> offlinePlayerSaveWatchPosition(std::shared_ptr<OfflineStore> store, QString itemId, double positionSec,
                                             double durationSec) {
    auto updating = store->update(itemId, [positionSec, durationSec](const OfflineItem& item) {
        OfflineMeta meta = item.meta;
        meta.insert(QStringLiteral("positionSec"), positionSec);
        // A duration of 0 means none is known, so the one saved before is kept: after 1440 was
        // stored, a call with position 300 and duration 0 changes only the position.
        if (durationSec > 0)
            meta.insert(QStringLiteral("watchedDurationSec"), durationSec);
        OfflineItem::Changes changes;
        changes.meta = meta;
        return item.copyWith(changes);
    });
    co_await std::move(updating);
}

// Does nothing without an online user or when the ledger asked for belongs to someone else. It
// looks the user up itself, so callers may start it without passing an id. The ledger pointer is a
// parameter by value, which keeps the ledger alive in the coroutine's frame until the send ends.
QCoro::Task<> offlinePlayerFlush(ProviderContainer* container, std::shared_ptr<OfflineTuviLedger> ledger,
                                 std::optional<QString> userId) {
    const std::optional<QString> online = offlinePlayerOnlineUser(*container);
    if (!online)
        co_return;
    // With "u1" online, a request for nobody gives "u1", while a request for "u2" gives none and
    // ends here.
    const std::optional<QString> target = tuviFlushUserId(userId, *online);
    if (!target)
        co_return;
    std::shared_ptr<ApiClient> client = container->read(apiClientProvider);
    auto flushing = ledger->flush(client, *target);
    co_await std::move(flushing);
}

QCoro::Task<> offlinePlayerSaveProgress(ProviderContainer* container, QString episodeId, qint64 positionSec,
                                        qint64 durationSec) {
    std::shared_ptr<ProgressRepository> progress = container->read(progressRepositoryProvider);
    auto putting = progress->put(std::move(episodeId), positionSec, durationSec);
    co_await std::move(putting);
}

// Gives the record as it stands after the refresh, read again from the store, or none when the
// queue reports that nothing was refreshed.
QCoro::Task<std::optional<OfflineItem>> offlinePlayerRefreshSubtitles(ProviderContainer* container,
                                                                        std::shared_ptr<OfflineStore> store,
                                                                        QString itemId) {
    std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
    auto refreshing = queue->refreshSubtitles({itemId});
    const int refreshed = co_await std::move(refreshing);
    if (refreshed == 0)
        co_return std::nullopt;
    auto reading = store->get(itemId);
    co_return co_await std::move(reading);
}

}  // namespace

// Compares trimmed ids and returns the trimmed online id: " 42 " requested with "42" online gives
// "42", and "7" requested gives none.
std::optional<QString> tuviFlushUserId(const std::optional<QString>& requested, const QString& onlineUserId) {
    const QString online = onlineUserId.trimmed();
    if (online.isEmpty())
        return std::nullopt;
    // A missing or blank request counts as "whoever is online".
    if (!requested || requested->trimmed().isEmpty() || requested->trimmed() == online)
        return online;
    return std::nullopt;
}

const Provider<OfflineEngineFactory> offlineEngineFactoryProvider(
    "offlineEngineFactoryProvider", [](Ref& ref) -> OfflineEngineFactory {
        ProviderContainer* container = &ref.container();
        // Every call makes a new engine with its own video output. The shared player is told to
        // stop before that engine exists; the call is not awaited, since this factory is an
        // ordinary function.
        return [container]() -> std::shared_ptr<PlayerEngine> {
            stopSharedPlayerSoon(container->notifier(sharedPlayerControllerProvider));
            MpvPlayerEngineOptions options;
            options.output = std::make_shared<TextureVideoOutput>();
            // The episode plays in the offline player page, shown over the whole window.
            return std::make_shared<PresentedOfflineEngine>(
                *container, [container] { return appRouterIn(container); },
                std::make_shared<MpvPlayerEngine>(std::move(options)));
        };
    });

const Provider<std::shared_ptr<OfflinePlayer>> offlinePlayerProvider("offlinePlayerProvider", [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    std::shared_ptr<OfflineTuviLedger> ledger = ref.watch(offlineTuviLedgerProvider);
    std::shared_ptr<OfflineStore> store = ref.watch(offlineStoreProvider);
    OfflinePlayerDeps deps;
    // These lambdas are not coroutines themselves: they pass their captures as arguments to the
    // functions above, which copy them into the coroutine frame. The task therefore stays valid
    // even if the callback object is destroyed while it runs.
    deps.saveWatchPosition = [store](QString itemId, double positionSec, double durationSec) {
        return offlinePlayerSaveWatchPosition(store, std::move(itemId), positionSec, durationSec);
    };
    deps.engineFactory = ref.watch(offlineEngineFactoryProvider);
    deps.ledger = ledger;
    deps.flushIfOnline = [container, ledger](std::optional<QString> userId) {
        return offlinePlayerFlush(container, ledger, std::move(userId));
    };
    // Answers from the sign-in state alone, not from the network kind.
    deps.canUseNet = [container] { return offlinePlayerOnlineUser(*container).has_value(); };
    deps.saveProgress = [container](QString episodeId, qint64 positionSec, qint64 durationSec) {
        return offlinePlayerSaveProgress(container, std::move(episodeId), positionSec, durationSec);
    };
    deps.refreshSubtitles = [container, store](QString itemId) {
        return offlinePlayerRefreshSubtitles(container, store, std::move(itemId));
    };
    std::shared_ptr<OfflinePlayer> player = OfflinePlayer::create(std::move(deps));

    // The listener below sends only on a step from offline to online, so a user who is already
    // online when the player is built needs this first send.
    if (offlinePlayerOnlineUser(*container))
        spawnDetached(offlinePlayerFlush(container, ledger, std::nullopt));
    // A user coming online (a sign-in, or an offline session reaching the service) sends.
    auto wasOnline = std::make_shared<bool>(offlinePlayerOnlineUser(*container).has_value());
    ref.listen(signedInProvider, [container, ledger, wasOnline](const std::optional<SignedIn>&) {
        const std::optional<QString> online = offlinePlayerOnlineUser(*container);
        // Only the step from not online to online sends: false to true does, true to true does
        // not. Going offline stores false, which arms the next step.
        const bool comesOnline = online && !*wasOnline;
        *wasOnline = online.has_value();
        if (comesOnline)
            spawnDetached(offlinePlayerFlush(container, ledger, online));
    });
    // Any connection coming up sends what is waiting.
    std::shared_ptr<NetworkInfoChanges> networkChanges = ref.read(networkInfoSourceProvider)->changes();
    if (networkChanges) {
        // The changes object is also the connection's context, so the connection ends with it. A
        // change to no network at all is ignored.
        QObject::connect(networkChanges.get(), &NetworkInfoChanges::changed, networkChanges.get(),
                         [container, ledger](const NetworkInfo& info) {
                             if (info.kind != NetKind::none && offlinePlayerOnlineUser(*container))
                                 spawnDetached(offlinePlayerFlush(container, ledger, std::nullopt));
                         });
    }
    // Captures the player and the change source, which keeps both alive until disposal. The
    // network source is cancelled first, then the player's stop runs detached because this
    // callback cannot wait.
    ref.onDispose([player, networkChanges] {
        if (networkChanges)
            networkChanges->cancel();
        spawnDetached(player->stop());
    });
    return player;
});

}  // namespace kx

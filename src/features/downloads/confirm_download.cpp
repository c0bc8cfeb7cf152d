/*
 * Runs the whole flow from a download request to queued episodes as one coroutine. Gates on the
 * user and the service come first, then a storage place is settled, then the network, display and
 * records are read into ConfirmDownloadInputs for the sheet. The sheet does its saving and
 * queueing through the two callbacks from engineActions, and its count decides the result.
 * Unreadable places or settings end the flow with a message, while an unreadable network, display
 * or record store is replaced by a default. The screen can disappear during an await, so mounted()
 * is asked before the flow touches it again.
 */
#include "features/downloads/confirm_download.h"

#include "core/layout/form_factor.h"
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_store.h"
#include "features/downloads/confirm_download_sheet.h"
#include "services/downloads/download_picks.h"
#include "features/downloads/download_prompts.h"
#include "services/downloads/download_queue_provider.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_display.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/storage_locations.h"
#include "features/downloads/storage_picker.h"
#include "features/downloads/vip_invite.h"
#include "platform/async/completion.h"
#include "ui/nav/app_router.h"

#include <QLoggingCategory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcConfirmDownload, "korvanta.downloads.confirm")

const QString understoodLabel = QStringLiteral("Đã hiểu");
const QString closeLabel = QStringLiteral("Đóng");

// The provider's value once it has finished loading; its error when it failed.
template <typename T, typename P>
QCoro::Task<T> settledValueOf(ProviderContainer& container, const P& provider) {
    if (container.read(provider).isLoading()) {
        auto done = Completion::make();
        // The subscription has to stay in this local until the wait is over, since it is what
        // keeps the listener attached. The listener can run more than once, hence the isCompleted
        // check before complete().
        ProviderSubscription watching = container.listen(provider, [done](const auto& value) {
            if (!value.isLoading() && !done->isCompleted())
                done->complete();
        });
        co_await *done;
    }
    const auto value = container.read(provider);
    // A failed provider also counts as settled, so its error is thrown here into the awaiting
    // coroutine and placesAndSettings can catch it.
    if (value.hasError())
        value.rethrow();
    co_return value.value();
}

// The places, reloaded, and the saved download settings; none when either fails.
QCoro::Task<std::optional<std::pair<QList<StorageLocation>, DownloadSettings>>> placesAndSettings(
    ProviderContainer& container) {
    try {
        container.invalidate(storageLocationsProvider);
        QCoro::Task<QList<StorageLocation>> listing = settledValueOf<QList<StorageLocation>>(container, storageLocationsProvider);
        QList<StorageLocation> places = co_await std::move(listing);
        QCoro::Task<DownloadSettings> reading = settledValueOf<DownloadSettings>(container, downloadSettingsProvider);
        DownloadSettings settings = co_await std::move(reading);
        co_return std::make_pair(std::move(places), std::move(settings));
    } catch (const std::exception& error) {
        qCWarning(lcConfirmDownload) << "storage places or download settings unreadable:" << error.what();
    } catch (...) {
        qCWarning(lcConfirmDownload) << "storage places or download settings unreadable";
    }
    co_return std::nullopt;
}

// Answers "other" when there is no source or reading it throws. The sheet counts "other" as
// metered, so an unknown connection is treated like mobile data and not like Wi-Fi.
QCoro::Task<NetworkKind> currentNetworkKind(ProviderContainer& container) {
    try {
        std::shared_ptr<NetworkKindProvider> source = container.read(networkKindProvider);
        if (source) {
            QCoro::Task<NetworkKind> reading = source->current();
            co_return co_await std::move(reading);
        }
    } catch (...) {
    }
    co_return NetworkKind::other;
}

// Without a source, or when reading fails, the fallback capabilities are used, so the sheet can
// still pick a source for each episode.
QCoro::Task<DisplayCaps> currentCaps(ProviderContainer& container) {
    try {
        std::shared_ptr<const DisplayCapsProvider> source = container.read(downloadDisplayCapsProvider);
        if (source) {
            QCoro::Task<DisplayCaps> reading = source->read();
            co_return co_await std::move(reading);
        }
    } catch (...) {
    }
    co_return fallbackDownloadCaps();
}

// An unreadable store gives an empty list. The sheet then marks no episode as downloaded or queued
// and counts no space as already promised to the queue.
QCoro::Task<QList<OfflineItem>> allRecords(ProviderContainer& container) {
    try {
        std::shared_ptr<OfflineStore> store = container.read(offlineStoreProvider);
        if (store) {
            QCoro::Task<QList<OfflineItem>> reading = store->all();
            co_return co_await std::move(reading);
        }
    } catch (...) {
    }
    co_return QList<OfflineItem>{};
}

// True is the cautious answer when the queue can't be read: on a metered connection the sheet then
// leads with waiting for Wi-Fi.
bool queueWifiOnly(ProviderContainer& container) {
    try {
        if (std::shared_ptr<DownloadQueue> queue = container.read(downloadQueueProvider))
            return queue->wifiOnly();
    } catch (...) {
    }
    return true;
}

// Both callbacks hold the bare container pointer, so the container must outlive the sheet state
// that carries them.
ConfirmDownloadActions engineActions(ProviderContainer* container) {
    ConfirmDownloadActions actions;
    actions.setLocation = [container](QString folder, QString storageId) -> QCoro::Task<> {
        // The inner lambda captures nothing and gets its values as parameters, which are kept in
        // the coroutine frame. A coroutine that used captures would read them through the lambda
        // object, which may be destroyed while the work is suspended.
        return [](ProviderContainer* c, QString f, QString id) -> QCoro::Task<> {
            QCoro::Task<DownloadSettings> saving = c->notifier(downloadSettingsProvider).setLocation(f, id);
            co_await std::move(saving);
        }(container, std::move(folder), std::move(storageId));
    };
    actions.enqueue = [container](QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId,
                                  bool allowCellular) -> QCoro::Task<int> {
        // The service is read when the callback is called and its shared pointer is held in the
        // frame, so it stays alive until the queueing ends.
        return [](std::shared_ptr<DownloadsService> service, QString f, MovieDetail t, QList<DownloadPick> p,
                  QString u, bool cellular) -> QCoro::Task<int> {
            QCoro::Task<int> queueing = service->enqueue(f, std::move(t), std::move(p), std::move(u), cellular);
            co_return co_await std::move(queueing);
        }(container->read(downloadsServiceProvider), std::move(folder), std::move(title), std::move(picks),
               std::move(userId), allowCellular);
    };
    return actions;
}

}  // namespace

const Provider<std::shared_ptr<const DisplayCapsProvider>> downloadDisplayCapsProvider(
    "downloadDisplayCapsProvider", [](Ref& ref) { return ref.watch(displayCapsSourceProvider); });

QCoro::Task<bool> showConfirmDownload(QQuickItem* view, MovieDetail detail, QList<Episode> episodes) {
    QCoro::Task<bool> flow = showConfirmDownload(ScreenContext::of(view), std::move(detail), std::move(episodes));
    co_return co_await std::move(flow);
}

QCoro::Task<bool> showConfirmDownload(ScreenContext screen, MovieDetail detail, QList<Episode> episodes) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return false;
    std::shared_ptr<DownloadPrompts> prompts = container->read(downloadPromptsProvider);
    // Shows a message and waits until it is dismissed; which button was pressed makes no
    // difference. The view is looked up at each call, so callers must know that the screen is
    // still mounted.
    auto tell = [&screen, prompts](QString title, QString message) -> QCoro::Task<> {
        return [](std::shared_ptr<DownloadPrompts> p, QQuickItem* view, QString t, QString m) -> QCoro::Task<> {
            QCoro::Task<bool> asking = p->confirm(view, t, m, understoodLabel, closeLabel);
            co_await std::move(asking);
        }(prompts, screen.view(), std::move(title), std::move(message));
    };

    // Reading the bootstrap starts the download engine.
    container->read(downloadsBootstrapProvider);

    // The gates run in a fixed order and only the first that fails is shown. A signed-in user who
    // is neither VIP nor online, for example, gets the VIP invite and not the network message.
    const std::optional<DownloadsUser> user = container->read(downloadsUserProvider);
    if (!user) {
        if (Router* router = screen.router())
            router->push(QStringLiteral("/dang-nhap"));
        co_return false;
    }
    if (!container->read(downloadsFeaturesProvider).offlineEnabled) {
        co_await tell(QStringLiteral("Tải offline đang tạm tắt"),
                      QStringLiteral("Máy chủ đang tạm tắt tải phim về máy. Bạn vẫn xem được các tập đã tải và xem "
                                     "trực tuyến."));
        co_return false;
    }
    if (!user->vip) {
        QCoro::Task<> inviting = showVipInvite(screen);
        co_await std::move(inviting);
        co_return false;
    }
    // An empty user id is stopped as well, because the id later selects the user's own records and
    // is passed along with the queued episodes.
    if (user->offline || user->userId.isEmpty()) {
        co_await tell(QStringLiteral("Cần có mạng để tải"),
                      QStringLiteral("App chưa kết nối được máy chủ. Hãy kiểm tra mạng rồi thử lại."));
        co_return false;
    }

    const auto cannotOpenPlaces = [&]() {
        return tell(QStringLiteral("Không mở được nơi lưu"), QStringLiteral("Không đọc được bộ nhớ của máy. Thử lại sau."));
    };
    QCoro::Task<std::optional<std::pair<QList<StorageLocation>, DownloadSettings>>> loading =
        placesAndSettings(*container);
    const auto loaded = co_await std::move(loading);
    if (!loaded) {
        if (screen.mounted())
            co_await cannotOpenPlaces();
        co_return false;
    }
    // These names refer into loaded, which has to stay in the frame for the rest of the flow.
    const auto& [places, settings] = *loaded;
    // With no usable place the flow ends without a message.
    std::optional<StorageLocation> place = pickLocation(places, settings.dir, settings.storageId);
    if (!place || !screen.mounted())
        co_return false;

    // Runs only while no place has been saved. With a single place it is saved without a question;
    // with two or more the picker opens with the suggested place, and cancelling it ends the flow.
    if (!settings.hasLocation()) {
        if (places.size() > 1) {
            QCoro::Task<std::optional<StorageLocation>> picking =
                prompts->pickStorage(screen.view(), *place, places, storagePickerDefaultConfirm);
            const std::optional<StorageLocation> picked = co_await std::move(picking);
            if (!picked || !screen.mounted())
                co_return false;
            place = picked;
        }
        // C++ doesn't allow co_await inside a catch handler, so the failure is noted in a flag and
        // reported after the block.
        bool saved = true;
        try {
            QCoro::Task<DownloadSettings> saving =
                container->notifier(downloadSettingsProvider).setLocation(place->folder, place->id);
            co_await std::move(saving);
        } catch (...) {
            saved = false;
        }
        if (!screen.mounted())
            co_return false;
        if (!saved) {
            // Without a saved place the downloads would have nowhere agreed to go.
            co_await cannotOpenPlaces();
            co_return false;
        }
    }

    // Read only after the place is settled, so time spent in the picker doesn't age the snapshot.
    // Each of the three has its own default, so none of them can stop the flow by failing.
    QCoro::Task<NetworkKind> sensing = currentNetworkKind(*container);
    const NetworkKind network = co_await std::move(sensing);
    QCoro::Task<DisplayCaps> probing = currentCaps(*container);
    const DisplayCaps caps = co_await std::move(probing);
    QCoro::Task<QList<OfflineItem>> listing = allRecords(*container);
    const QList<OfflineItem> records = co_await std::move(listing);
    if (!screen.mounted())
        co_return false;

    ConfirmDownloadInputs inputs;
    inputs.detail = std::move(detail);
    inputs.episodes = std::move(episodes);
    inputs.locations = places;
    inputs.locationId = place->id;
    inputs.network = network;
    inputs.wifiOnly = queueWifiOnly(*container);
    inputs.caps = caps;
    inputs.deviceKind = container->read(deviceKindProvider);
    // The user's own records decide how an episode's row looks, while the full list is kept as
    // well, because other users' queued downloads take space in the same folder.
    for (const OfflineItem& item : records) {
        if (ownedBy(item, user->userId))
            inputs.records << item;
    }
    inputs.allRecords = records;
    inputs.userId = user->userId;
    // The sheet state lives in this coroutine's frame, so it exists for as long as confirmSheet is
    // awaited and is destroyed when the flow returns. Work still running in the sheet notices that
    // through its own weak pointer.
    ConfirmDownloadSheetState sheet(std::move(inputs), engineActions(container));
    QCoro::Task<std::optional<int>> asking = prompts->confirmSheet(screen.view(), &sheet);
    const std::optional<int> count = co_await std::move(asking);
    // No value means that the sheet gave no count; a count of 0 means that nothing was queued.
    // Both are reported as false.
    if (!count || *count <= 0)
        co_return false;
    // The episodes are already queued at this point, so the result stays true even though there is
    // no screen left to show the notice on.
    if (!screen.mounted())
        co_return true;
    // The notice's action can be pressed after this flow has returned, so it holds the router
    // weakly and does nothing once the router is gone.
    prompts->notice(screen.view(), QStringLiteral("Đã thêm ") + QString::number(*count) + QStringLiteral(" tập vào hàng đợi tải"),
                    QStringLiteral("Xem"), [router = QPointer<QObject>(screen.router())] {
                        if (auto* r = qobject_cast<Router*>(router.data()))
                            r->go(QStringLiteral("/da-tai"));
                    });
    co_return true;
}

}  // namespace kx

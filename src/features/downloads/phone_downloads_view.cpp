/*
 * Keeps the state behind the phone downloads screen and runs its actions. open() hooks listeners
 * on the providers; their callbacks store the newest values in Held, and rebuild() splits the
 * snapshot by owner and derives the queue and finished groups that the getters format for QML.
 * Longer gestures run as detached coroutines that ask through the prompts, call the downloads
 * service and leave it to the listeners to bring changed records back. After an await, the object
 * must be checked again before its state is touched.
 */
#include "features/downloads/phone_downloads_view.h"

#include "core/offline/download_queue.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"
#include "services/settings/app_settings.h"
#include "services/downloads/wifi_only_applier.h"
#include "services/downloads/download_queue_provider.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_display.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_settings.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/offline_player_providers.h"
#include "features/downloads/phone_downloads_prompts.h"
#include "features/downloads/storage_locations.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace kx {

namespace {

// The room a move leaves on the new place for the device itself.
constexpr qint64 phoneDownloadsMoveReserve = 1073741824;

// What the records take on the disk together.
qint64 phoneUsedBytes(const QList<OfflineItem>& items) {
    // Sums onDiskBytes, not the sizeBytes field that the finished rows print; an empty list gives
    // 0.
    qint64 used = 0;
    for (const OfflineItem& item : items)
        used += onDiskBytes(item);
    return used;
}

// For example, 2 of 5 gives "Đang chuyển 2/5 tập…".
QString phoneMoveProgressText(int done, int total) {
    return QStringLiteral("Đang chuyển %1/%2 tập…").arg(done).arg(total);
}

// Drops the storage places and waits for the new list; an empty list when the read fails.
QCoro::Task<QList<StorageLocation>> phoneRereadPlaces(ProviderContainer* container) {
    // Invalidating comes before reading, so the read starts a fresh look at the places instead of
    // returning the list held so far.
    container->invalidate(storageLocationsProvider);
    AsyncValue<QList<StorageLocation>> value = container->read(storageLocationsProvider);
    if (value.isLoading()) {
        std::shared_ptr<Completion> done = Completion::make();
        // The subscription is a local, so it lives in the coroutine's frame across the await and
        // ends with it. The isCompleted check keeps a second settled value from completing the
        // same wait twice.
        ProviderSubscription watching = container->listen(storageLocationsProvider,
                                                          [done](const AsyncValue<QList<StorageLocation>>& next) {
                                                              if (!next.isLoading() && !done->isCompleted())
                                                                  done->complete();
                                                          });
        co_await *done;
        // The value taken before the wait was still loading, so it is read again once the provider
        // has settled.
        value = container->read(storageLocationsProvider);
    }
    co_return value.hasValue() ? value.value() : QList<StorageLocation>{};
}

}  // namespace

// All state of the view: the subscriptions, the last value each one delivered, the lists derived
// from them, and the marks of a running play or move. The container is set once by open() and is
// not cleared by close(), which raises the closed flag instead.
struct PhoneDownloadsViewState::Held {
    ProviderContainer* container = nullptr;
    // Held weakly, so it turns null if the router is destroyed before the view.
    QPointer<Router> router;
    bool closed = false;

    // The listeners behind these capture the view as a plain pointer, so they must be reset before
    // the view is gone.
    ProviderSubscription userSub;
    ProviderSubscription bootstrapSub;
    ProviderSubscription snapshotSub;
    ProviderSubscription progressSub;
    ProviderSubscription waitSub;
    ProviderSubscription placesSub;
    ProviderSubscription locationSub;
    ProviderSubscription settingsSub;
    ProviderSubscription featuresSub;

    std::optional<DownloadsUser> user;
    // None until the first callback; after that it may be loading, hold an error or hold records.
    std::optional<AsyncValue<OfflineSnapshot>> snapshot;
    // -1 stands for no snapshot seen yet, so the first one does not cause the storage places to be
    // read again.
    qint64 lastSignature = -1;
    QList<StorageLocation> places;
    std::optional<DownloadSettings> location;
    DownloadProgressMap progress;
    QueueWait wait = QueueWait::none;
    DownloadsFeatures features;
    bool wifiOnlySetting = true;

    // These four are derived by rebuild() and must not be edited elsewhere: mine and others split
    // the snapshot by owner, and queue and groups come from mine.
    QList<OfflineItem> mine;
    QList<OfflineItem> others;
    QList<OfflineItem> queue;
    QList<MovieGroup> groups;

    // The id of the episode being opened; while it is set, runPlay refuses another one.
    std::optional<QString> openingId;
    // Not empty while a move runs, which also disables the place picker through placeEnabled().
    QString moveText;

    QString userId() const { return user ? user->userId : QString(); }

    // Searches the whole snapshot, other accounts' records included, and returns a copy. An action
    // can keep using that copy across an await even when a newer snapshot replaces the list. None
    // when the snapshot has no value or the id is gone.
    std::optional<OfflineItem> find(const QString& id) const {
        if (snapshot && snapshot->hasValue()) {
            for (const OfflineItem& item : snapshot->value()) {
                if (item.id() == id)
                    return item;
            }
        }
        return std::nullopt;
    }

    // Works out the current place from the known places and the saved folder and storage id.
    // Before the settings have arrived both are passed as none. The result is computed on each
    // call, so it follows new places and settings without being stored.
    std::optional<StorageLocation> current() const {
        return ::kx::pickLocation(places, location ? location->dir : std::nullopt,
                            location ? location->storageId : std::nullopt);
    }

    // The engine's queue; none without a signed-in account or when it cannot be made (the
    // getters that ask run inside QML bindings and must not throw).
    std::shared_ptr<DownloadQueue> engineQueue() const {
        // A closed view or a missing user answers before the provider is read, so a getter called
        // then does not cause a queue to be built.
        if (!container || closed || !user)
            return nullptr;
        try {
            return container->read(downloadQueueProvider);
        } catch (...) {
            return nullptr;
        }
    }
};

PhoneDownloadsViewState::PhoneDownloadsViewState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// The listeners capture this without a guard, so they are dropped here while Held still exists.
PhoneDownloadsViewState::~PhoneDownloadsViewState() {
    close();
}

// Without a container nothing is hooked up, and because Held stays unset a later call can still
// succeed.
void PhoneDownloadsViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void PhoneDownloadsViewState::open(ProviderContainer& container, Router* router) {
    // The first call wins. As close() keeps the container, calling open() again on a closed view
    // has no effect either.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->userSub = container.listen(
        downloadsUserProvider,
        [this](const std::optional<DownloadsUser>& user) {
            m_held->user = user;
            // The engine runs while a signed-in account looks at its downloads.
            if (user && !m_held->bootstrapSub.active())
                m_held->bootstrapSub = m_held->container->listen(downloadsBootstrapProvider, [](const auto&) {});
            else if (!user)
                m_held->bootstrapSub.reset();
            rebuild();
        },
        true);
    m_held->snapshotSub = container.listen(
        offlineSnapshotProvider,
        [this](const AsyncValue<OfflineSnapshot>& value) {
            if (value.hasValue()) {
                // A record that came or went, or a completed size, changes the free space.
                const qint64 signature = snapshotSignature(value.value());
                // Free space is read again only when the signature differs from the last one. A
                // snapshot with the same signature still updates the rows below but leaves the
                // places alone.
                if (m_held->lastSignature >= 0 && signature != m_held->lastSignature)
                    m_held->container->invalidate(storageLocationsProvider);
                m_held->lastSignature = signature;
            }
            // Stored even when it is loading or failed, since bodyView() and errorDetail() read
            // those states from it.
            m_held->snapshot = value;
            rebuild();
        },
        true);
    m_held->placesSub = container.listen(
        storageLocationsProvider,
        [this](const AsyncValue<QList<StorageLocation>>& value) {
            // A list that is being read again counts as empty, even if the old value is still
            // attached. Code that needs the places during a re-read must keep its own copy, as
            // runPickLocation does.
            m_held->places = value.hasValue() && !value.isLoading() ? value.value() : QList<StorageLocation>{};
            emit changed();
        },
        true);
    m_held->locationSub = container.listen(
        downloadSettingsProvider,
        [this](const AsyncValue<DownloadSettings>& value) {
            // Without a value the location becomes none instead of keeping the previous one.
            m_held->location = value.hasValue() ? std::optional<DownloadSettings>(value.value()) : std::nullopt;
            emit changed();
        },
        true);
    m_held->settingsSub = container.listen(
        appSettingsValueProvider,
        [this](const AppSettings& settings) {
            m_held->wifiOnlySetting = settings.wifiOnlyDownloads();
            emit changed();
        },
        true);
    m_held->featuresSub = container.listen(
        downloadsFeaturesProvider,
        [this](const DownloadsFeatures& features) {
            m_held->features = features;
            emit changed();
        },
        true);
    m_held->progressSub = container.listen(
        downloadProgressProvider,
        [this](const DownloadProgressMap& map) {
            m_held->progress = map;
            // Progress touches only the queue rows, so the records are not split again and
            // changed() is not emitted.
            emit queueChanged();
        },
        true);
    m_held->waitSub = container.listen(
        queueWaitProvider,
        [this](const AsyncValue<QueueWait>& value) {
            // While the value is missing, the last known reason for waiting stays in use.
            if (value.hasValue())
                m_held->wait = value.value();
            emit queueChanged();
        },
        true);
}

void PhoneDownloadsViewState::close() {
    // The flag goes first, so a coroutine that resumes later sees shown() as false.
    m_held->closed = true;
    m_held->waitSub.reset();
    m_held->progressSub.reset();
    m_held->featuresSub.reset();
    m_held->settingsSub.reset();
    m_held->locationSub.reset();
    m_held->placesSub.reset();
    m_held->snapshotSub.reset();
    // The user listener can start the bootstrap subscription, so it ends before that subscription
    // is dropped.
    m_held->userSub.reset();
    m_held->bootstrapSub.reset();
}

// Also true before open(), because it only says that close() has not run yet.
bool PhoneDownloadsViewState::shown() const {
    return !m_held->closed;
}

// Must run after a change of user or snapshot, because the owner split depends on both. Without
// snapshot data the lists end up empty. Both signals are emitted because the queue rows and the
// rest of the page change together.
void PhoneDownloadsViewState::rebuild() {
    m_held->mine.clear();
    m_held->others.clear();
    if (m_held->snapshot && m_held->snapshot->hasValue()) {
        const QString userId = m_held->userId();
        for (const OfflineItem& item : m_held->snapshot->value())
            (ownedBy(item, userId) ? m_held->mine : m_held->others).append(item);
    }
    m_held->queue = sortQueue(m_held->mine);
    m_held->groups = groupDone(m_held->mine);
    emit changed();
    emit queueChanged();
}

void PhoneDownloadsViewState::setMoveText(const QString& text) {
    // Repeated text emits nothing, and a move that reports progress after close() leaves the state
    // alone.
    if (!shown() || m_held->moveText == text)
        return;
    m_held->moveText = text;
    emit changed();
}

void PhoneDownloadsViewState::logFailure(const char* what) {
    // The action's name is part of the log key, so a failing refresh and a failing delete are
    // logged under different keys.
    logThrottled(QStringLiteral("downloads.phone.") + QLatin1String(what),
                 QStringLiteral("Tải xuống: thao tác %1 lỗi").arg(QLatin1String(what)));
}

// Shows a question and turns the answer into permission to go on. True means both that the user
// agreed and that the view still exists and is shown, so a caller may use its members right after
// it. A view that went away while the dialog was open gives false, whatever was pressed.
QCoro::Task<bool> PhoneDownloadsViewState::confirmed(WinDownloadsQuestion question) {
    QPointer<PhoneDownloadsViewState> self(this);
    QCoro::Task<bool> asking = m_held->container->read(phoneDownloadsPromptsProvider)->confirm(view(), question);
    // The answer is stored before self is tested, so the test describes the view after the dialog
    // closed.
    const bool answer = co_await std::move(asking);
    co_return answer && self && self->shown();
}

// ------------------------------------------------------------------ gestures

void PhoneDownloadsViewState::retry() {
    // Needs no coroutine: the snapshot listener receives the new state when it comes.
    if (m_held->container)
        m_held->container->invalidate(offlineSnapshotProvider);
}
void PhoneDownloadsViewState::refresh() {
    spawnDetached(runRefresh());
}
void PhoneDownloadsViewState::setWifiOnly(bool on) {
    spawnDetached(runSetWifiOnly(on));
}
void PhoneDownloadsViewState::pickLocation() {
    spawnDetached(runPickLocation());
}
// The id is taken by reference here but by value in the coroutine, whose frame needs its own copy
// because it can outlive this call.
void PhoneDownloadsViewState::queueAction(const QString& id) {
    spawnDetached(runQueueAction(id));
}
void PhoneDownloadsViewState::cancel(const QString& id) {
    spawnDetached(runCancel(id));
}
void PhoneDownloadsViewState::play(const QString& id) {
    spawnDetached(runPlay(id));
}
void PhoneDownloadsViewState::deleteDone(const QString& id) {
    spawnDetached(runDeleteDone(id));
}
void PhoneDownloadsViewState::deleteOthers() {
    spawnDetached(runDeleteOthers());
}

void PhoneDownloadsViewState::buyVip() {
    // Does nothing if the view was opened without a router or the router is gone.
    if (m_held->router)
        m_held->router->push(QStringLiteral("/mua-vip"));
}

void PhoneDownloadsViewState::findTitles() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/tim-kiem"));
}

QCoro::Task<> PhoneDownloadsViewState::runRefresh() {
    if (!m_held->container)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        // The places are invalidated before the sync, so free space is read again even if the sync
        // fails or there is no bootstrap.
        container->invalidate(storageLocationsProvider);
        std::shared_ptr<DownloadsBootstrap> bootstrap = container->read(downloadsBootstrapProvider);
        if (bootstrap) {
            QCoro::Task<> syncing = bootstrap->syncNow();
            co_await std::move(syncing);
        }
    } catch (...) {
        if (self)
            self->logFailure("refresh");
    }
}

QCoro::Task<> PhoneDownloadsViewState::runSetWifiOnly(bool on) {
    if (!m_held->container)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        // The setting first, so a queue made meanwhile starts with the new rule.
        QCoro::Task<> saving = container->notifier(appSettingsProvider).set(SettingKeys::wifiOnlyDownloads, on);
        co_await std::move(saving);
        // The applier runs only after the setting is saved; if saving throws, the rule in force is
        // not touched and the failure is logged.
        WifiOnlyApplier apply = container->read(wifiOnlyApplierProvider);
        QCoro::Task<> applying = apply(on);
        co_await std::move(applying);
    } catch (...) {
        if (self)
            self->logFailure("wifiOnly");
    }
    // The queue's rule in force is read afresh.
    if (self && self->shown())
        self->rebuild();
}

QCoro::Task<> PhoneDownloadsViewState::runPickLocation() {
    // placeEnabled() also guarantees that a current place exists, which the dereferences of
    // current below depend on. It refuses while a move is showing its progress.
    if (!m_held->container || !placeEnabled())
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    const std::optional<StorageLocation> current = m_held->current();
    // Copied because the re-read below empties the held list while it loads. If that read fails or
    // finds nothing, the picker is offered this copy.
    const QList<StorageLocation> had = m_held->places;
    try {
        QCoro::Task<QList<StorageLocation>> reading = phoneRereadPlaces(container);
        QList<StorageLocation> places = co_await std::move(reading);
        if (places.isEmpty())
            places = had;
        if (!self || !self->shown())
            co_return;
        std::shared_ptr<PhoneDownloadsPrompts> prompts = container->read(phoneDownloadsPromptsProvider);
        QCoro::Task<std::optional<StorageLocation>> picking = prompts->pickStorage(view(), *current, places);
        const std::optional<StorageLocation> chosen = co_await std::move(picking);
        // Dismissing the picker or choosing the folder already in use ends here, with nothing
        // saved.
        if (!chosen || !self || !self->shown() || chosen->folder == current->folder)
            co_return;
        // The new place is saved before the old episodes are discussed, so declining the move
        // still sends new downloads there.
        QCoro::Task<DownloadSettings> saving =
            container->notifier(downloadSettingsProvider).setLocation(chosen->folder, chosen->id);
        co_await std::move(saving);
        if (!self || !self->shown())
            co_return;
        QList<OfflineItem> old;
        qint64 size = 0;
        // Only this account's records are offered for moving, whatever their status. The live list
        // is used because it may have changed during the awaits.
        for (const OfflineItem& item : self->m_held->mine) {
            if (item.dirPath != chosen->folder) {
                old.append(item);
                size += onDiskBytes(item);
            }
        }
        if (old.isEmpty())
            co_return;
        const QString name = chosen->name;
        const int count = old.size();
        WinDownloadsQuestion offer{
            QStringLiteral("Chuyển các tập cũ sang ") + name + u'?',
            QStringLiteral("Có %1 tập (%2) ở nơi lưu cũ. Tập mới sẽ tải vào %3.").arg(count).arg(formatSize(size), name),
            QStringLiteral("Chuyển %1 tập").arg(count), QStringLiteral("Để nguyên"), false};
        QCoro::Task<bool> asking = confirmed(offer);
        if (!co_await std::move(asking))
            co_return;
        // The files and the 1 GiB reserve must both fit. Moving 5 GiB with 5.5 GiB free is
        // refused, as 6 GiB are needed; with exactly 6 GiB it goes ahead. A place whose free space
        // is unknown is not refused here.
        if (chosen->freeBytes && *chosen->freeBytes < size + phoneDownloadsMoveReserve) {
            WinDownloadsQuestion refusal{QStringLiteral("Không đủ chỗ để chuyển"),
                                         QStringLiteral("%1 chỉ còn %2, cần %3 và giữ lại 1 GB cho máy.")
                                             .arg(name, formatSize(*chosen->freeBytes), formatSize(size)),
                                         QStringLiteral("Đã hiểu"), QStringLiteral("Đóng"), false};
            // The refusal is shown through the same helper, but its answer does not matter: the
            // move ends either way.
            QCoro::Task<bool> telling = confirmed(refusal);
            co_await std::move(telling);
            co_return;
        }
        // Set before the move starts, so the page shows 0 of the count and the picker is disabled
        // until the first report.
        self->setMoveText(phoneMoveProgressText(0, count));
        std::shared_ptr<DownloadsService> service = container->read(downloadsServiceProvider);
        // The callback holds a weak pointer because reports can arrive after the view is
        // destroyed; those are ignored.
        QCoro::Task<MoveSummary> moving = service->moveItems(old, chosen->folder, [self](int done, int total) {
            if (self)
                self->setMoveText(phoneMoveProgressText(done, total));
        });
        const MoveSummary summary = co_await std::move(moving);
        if (!self || !self->shown())
            co_return;
        // Clearing the text enables the picker again. The places are then read afresh, because the
        // move changed how much room is left.
        self->setMoveText(QString());
        container->invalidate(storageLocationsProvider);
        const int failed = summary.failedIds.size();
        prompts->toast(view(), failed > 0 ? QStringLiteral("Đã chuyển %1 tập, %2 tập lỗi").arg(summary.moved).arg(failed)
                                          : QStringLiteral("Đã chuyển %1 tập sang %2").arg(summary.moved).arg(name));
    } catch (...) {
        // A failed move ends here: the text goes, nothing reaches the event loop.
        if (self) {
            self->setMoveText(QString());
            self->logFailure("move");
        }
    }
}

// Runs the row's main button. The cases are tested in the same order as in queueRows(), so the
// action matches the label shown: first bring forward, then pause, otherwise resume. Keep the two
// in step when changing either.
QCoro::Task<> PhoneDownloadsViewState::runQueueAction(QString id) {
    if (!m_held->container)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        // Looked up at the press, so a record that has left the snapshot since the row was drawn
        // is ignored.
        const std::optional<OfflineItem> item = m_held->find(id);
        if (!item)
            co_return;
        std::shared_ptr<DownloadsService> service = container->read(downloadsServiceProvider);
        if (canPrioritize(*item, m_held->mine)) {
            QCoro::Task<> moving = service->prioritize(id);
            co_await std::move(moving);
        } else if (item->status == OfflineStatus::queued || item->status == OfflineStatus::downloading) {
            QCoro::Task<> pausing = service->pause(id);
            co_await std::move(pausing);
        } else if (m_held->user) {
            // Resuming is a VIP right: others get the invitation instead.
            if (m_held->user->vip) {
                QCoro::Task<> resuming = service->resume(id);
                co_await std::move(resuming);
            } else {
                QCoro::Task<> inviting = container->read(phoneDownloadsPromptsProvider)->vipInvite(view());
                co_await std::move(inviting);
            }
        }
    } catch (...) {
        if (self)
            self->logFailure("queue");
    }
}

// Asks first, since the part already downloaded is lost. A cancelled question or a closed view
// leaves the download running.
QCoro::Task<> PhoneDownloadsViewState::runCancel(QString id) {
    if (!m_held->container)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        const std::optional<OfflineItem> item = m_held->find(id);
        if (!item)
            co_return;
        WinDownloadsQuestion question{QStringLiteral("Hủy tải tập này?"),
                                      fullTitleOf(*item) + QStringLiteral(": phần đã tải sẽ bị xóa."),
                                      QStringLiteral("Hủy tải"), QStringLiteral("Không"), true};
        QCoro::Task<bool> asking = confirmed(question);
        if (!co_await std::move(asking))
            co_return;
        QCoro::Task<> cancelling = container->read(downloadsServiceProvider)->cancel(id);
        co_await std::move(cancelling);
    } catch (...) {
        if (self)
            self->logFailure("cancel");
    }
}

QCoro::Task<> PhoneDownloadsViewState::runPlay(QString id) {
    // The mark is set below before the first await, so a second tap cannot start another play
    // while this one is being opened.
    if (!m_held->container || m_held->openingId)
        co_return;
    const std::optional<OfflineItem> item = m_held->find(id);
    if (!item)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    m_held->openingId = id;
    emit changed();
    // C++ does not allow co_await inside a catch handler, so the message is kept here and the
    // dialog is shown after the try block.
    std::optional<QString> playFailure;
    try {
        std::shared_ptr<OfflinePlayer> player = container->read(offlinePlayerProvider);
        QCoro::Task<> playing = player->play(*item);
        co_await std::move(playing);
    } catch (const OfflinePlayException& error) {
        playFailure = error.message();
    } catch (...) {
        // Any other failure ends here, logged; the mark is cleared below.
        if (self)
            self->logFailure("play");
    }
    if (!self || !self->shown())
        co_return;
    // Cleared before the failure dialog, so the row no longer looks busy while the message is
    // open.
    self->m_held->openingId.reset();
    emit self->changed();
    if (!playFailure)
        co_return;
    try {
        WinDownloadsQuestion question{QStringLiteral("Không mở được tập này"), *playFailure, QStringLiteral("Đã hiểu"),
                                      QStringLiteral("Đóng"), false};
        QCoro::Task<bool> telling = self->confirmed(question);
        co_await std::move(telling);
    } catch (...) {
        if (self)
            self->logFailure("play");
    }
}

QCoro::Task<> PhoneDownloadsViewState::runDeleteDone(QString id) {
    if (!m_held->container)
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        // The question names the record and its size, so it needs the full item and not only the
        // id.
        const std::optional<OfflineItem> item = m_held->find(id);
        if (!item)
            co_return;
        WinDownloadsQuestion question{QStringLiteral("Xóa tập đã tải?"),
                                      fullTitleOf(*item) + QStringLiteral(" (") + formatSize(item->sizeBytes) +
                                          QStringLiteral(") sẽ bị xóa khỏi máy. Muốn xem offline lại phải tải lại."),
                                      QStringLiteral("Xóa"), QStringLiteral("Hủy"), true};
        QCoro::Task<bool> asking = confirmed(question);
        if (!co_await std::move(asking))
            co_return;
        // A file that plays cannot go from under the player.
        std::shared_ptr<OfflinePlayer> player = container->read(offlinePlayerProvider);
        // Stops the player only when it holds this very episode; another one keeps playing. The
        // stop is awaited so that it finishes before the deletion begins.
        if (player && player->currentItemId() == id) {
            QCoro::Task<> stopping = player->stop();
            co_await std::move(stopping);
        }
        QCoro::Task<> deleting = container->read(downloadsServiceProvider)->deleteItem(id);
        co_await std::move(deleting);
    } catch (...) {
        if (self)
            self->logFailure("delete");
    }
}

QCoro::Task<> PhoneDownloadsViewState::runDeleteOthers() {
    if (!m_held->container || m_held->others.isEmpty())
        co_return;
    QPointer<PhoneDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    // A copy, because each removal can bring a new snapshot and rebuild() would then change the
    // held list in the middle of the loop. It also means that exactly the episodes counted in the
    // question are removed.
    const QList<OfflineItem> others = m_held->others;
    try {
        const qint64 bytes = phoneUsedBytes(others);
        WinDownloadsQuestion question{
            QStringLiteral("Xóa tập của tài khoản khác?"),
            QStringLiteral("Xóa %1 tập (%2) do tài khoản khác tải trên máy này để lấy lại chỗ trống.")
                .arg(others.size())
                .arg(formatSize(bytes)),
            QStringLiteral("Xóa"), QStringLiteral("Hủy"), true};
        QCoro::Task<bool> asking = confirmed(question);
        if (!co_await std::move(asking))
            co_return;
        std::shared_ptr<DownloadsService> service = container->read(downloadsServiceProvider);
        // One after another: the store takes one removal at a time.
        for (const OfflineItem& item : others) {
            // A removal that throws ends the loop: earlier ones stay removed and the later ones
            // are not tried. Closing the view does not stop it, as the service pointer and the
            // list belong to this coroutine.
            QCoro::Task<> removing = service->deleteLocal(item.id());
            co_await std::move(removing);
        }
    } catch (...) {
        if (self)
            self->logFailure("deleteOthers");
    }
}

// ------------------------------------------------------------------ what the view shows

QString PhoneDownloadsViewState::bodyView() const {
    const auto& snapshot = m_held->snapshot;
    // A value is tested before an error, so a snapshot that carries both still shows its records.
    // Nothing received yet counts as loading.
    if (snapshot && snapshot->hasValue())
        return QStringLiteral("content");
    if (snapshot && snapshot->hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

QString PhoneDownloadsViewState::errorDetail() const {
    if (!m_held->snapshot || !m_held->snapshot->hasError())
        return {};
    const QString text = m_held->snapshot->errorMessage();
    // Text that contains "Exception" is technical, so it is replaced by nothing and the page shows
    // no detail.
    return text.contains(QStringLiteral("Exception")) ? QString() : text;
}

// The share of downloads in the space they could fill: own records divided by those records plus
// the free bytes. With 3 GB used and 9 GB free it is 3 / 12 = 0.25. Space taken by other files is
// not part of the sum, and unknown free space gives 0.
double PhoneDownloadsViewState::storageFraction() const {
    const std::optional<StorageLocation> place = m_held->current();
    if (!place || !place->freeBytes)
        return 0;
    const qint64 used = phoneUsedBytes(m_held->mine);
    const qint64 whole = used + *place->freeBytes;
    // The test for less than 1 avoids dividing by zero when nothing is downloaded and nothing is
    // free.
    return whole < 1 ? 0 : std::clamp(double(used) / double(whole), 0.0, 1.0);
}

QString PhoneDownloadsViewState::storageLabel() const {
    const std::optional<StorageLocation> place = m_held->current();
    QString label = QStringLiteral("Phim đã tải ") + formatSize(phoneUsedBytes(m_held->mine));
    // The free part is left out when it is unknown, so the label never claims a size of zero for
    // it.
    if (place && place->freeBytes)
        label += QStringLiteral(", còn trống ") + formatSize(*place->freeBytes);
    return label;
}

QString PhoneDownloadsViewState::usedText() const {
    return QStringLiteral("Phim đã tải: ") + formatSize(phoneUsedBytes(m_held->mine));
}

QString PhoneDownloadsViewState::freeText() const {
    const std::optional<StorageLocation> place = m_held->current();
    if (!place || !place->freeBytes)
        return QStringLiteral("Không rõ chỗ trống");
    return QStringLiteral("Còn trống ") + formatSize(*place->freeBytes);
}

QString PhoneDownloadsViewState::placeText() const {
    const std::optional<StorageLocation> place = m_held->current();
    return place ? place->label() : QStringLiteral("Đang đọc…");
}

QString PhoneDownloadsViewState::placeLabel() const {
    const std::optional<StorageLocation> place = m_held->current();
    return QStringLiteral("Nơi lưu: ") + (place ? place->label() : QStringLiteral("đang đọc"));
}

bool PhoneDownloadsViewState::placeEnabled() const {
    // Off while no place is known and while a move shows its text; runPickLocation relies on both.
    return m_held->current().has_value() && m_held->moveText.isEmpty();
}

QString PhoneDownloadsViewState::moveText() const {
    return m_held->moveText;
}

bool PhoneDownloadsViewState::vipNotice() const {
    // Without a signed-in user there is no notice, since nothing is known about their VIP right.
    return m_held->user && !m_held->user->vip;
}

QString PhoneDownloadsViewState::vipText() const {
    QString text = QStringLiteral("Cần VIP để tải thêm.");
    if (!m_held->features.purchaseOpen)
        text += QStringLiteral(" Mua VIP trong app sắp mở.");
    return text;
}

bool PhoneDownloadsViewState::vipButton() const {
    return m_held->features.purchaseOpen;
}

bool PhoneDownloadsViewState::wifiOnly() const {
    return m_held->wifiOnlySetting;
}

// True when the setting asks for Wi-Fi only but the queue in force does not follow it at the
// moment. Without a queue there is nothing to compare, so no note is shown.
bool PhoneDownloadsViewState::cellularNote() const {
    if (!m_held->wifiOnlySetting)
        return false;
    const std::shared_ptr<DownloadQueue> queue = m_held->engineQueue();
    return queue && !queue->wifiOnly();
}

bool PhoneDownloadsViewState::mineEmpty() const {
    // Looks at the two lists the page draws, not at mine directly.
    return m_held->queue.isEmpty() && m_held->groups.isEmpty();
}

QVariantList PhoneDownloadsViewState::queueRows() const {
    QVariantList rows;
    // Leaves before asking for the engine, so an empty queue does not cause one to be created.
    if (m_held->queue.isEmpty())
        return rows;
    const std::shared_ptr<DownloadQueue> queue = m_held->engineQueue();
    const std::optional<QString> running = queue ? queue->runningId() : std::nullopt;
    rows.reserve(m_held->queue.size());
    for (const OfflineItem& item : m_held->queue) {
        const QString id = item.id();
        const QString title = fullTitleOf(item);
        std::optional<DownloadProgress> progress;
        if (const auto it = m_held->progress.constFind(id); it != m_held->progress.constEnd())
            progress = *it;
        // The live size is used once it is at least 1, otherwise the size in the record. With 50
        // bytes done, a live size of 0 and 200 in the record, the fraction is 50 / 200 = 0.25.
        const qint64 total = progress && progress->sizeBytes >= 1 ? progress->sizeBytes : item.sizeBytes;
        const qint64 done = progress ? progress->downloadedBytes : item.downloadedBytes;
        // An unknown total gives 0, and the clamp keeps the bar within its range if more bytes
        // arrive than were announced.
        const double fraction = total < 1 ? 0.0 : std::clamp(double(done) / double(total), 0.0, 1.0);
        // A paused record is an error only when it carries an error code; a plain pause is not
        // marked.
        const bool error = item.status == OfflineStatus::failed ||
                           (item.status == OfflineStatus::paused && item.errorCode.has_value());
        QString action;
        QString icon;
        // Same order of tests as in runQueueAction(), which acts on the button described here.
        if (canPrioritize(item, m_held->mine)) {
            action = QStringLiteral("Tải trước ") + title;
            icon = QStringLiteral("top");
        } else if (item.status == OfflineStatus::queued || item.status == OfflineStatus::downloading) {
            action = QStringLiteral("Tạm dừng tải");
            icon = QStringLiteral("pause");
        } else {
            action = item.status == OfflineStatus::failed ? QStringLiteral("Thử tải lại") : QStringLiteral("Tiếp tục tải");
            icon = QStringLiteral("download");
        }
        // The running item gets no waiting reason, since the queue's wait concerns the others.
        // With no running id, every row shows the held reason.
        rows.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("queue-") + id},
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("item"), QVariant::fromValue(item)},
            {QStringLiteral("fraction"), fraction},
            {QStringLiteral("line"), queueLine(item, progress, running == id ? QueueWait::none : m_held->wait)},
            {QStringLiteral("error"), error},
            {QStringLiteral("actionLabel"), action},
            {QStringLiteral("actionIcon"), icon},
            {QStringLiteral("cancelLabel"), QStringLiteral("Hủy tải ") + title},
        });
    }
    return rows;
}

QVariantList PhoneDownloadsViewState::doneGroups() const {
    QVariantList groups;
    int n = 0;
    // Row keys come from the item id, while group keys come from the position, starting at
    // "group-0", so removing a group renumbers those after it.
    for (const MovieGroup& group : m_held->groups) {
        QVariantList rows;
        for (const OfflineItem& item : group.items) {
            const QString id = item.id();
            const QString title = fullTitleOf(item);
            rows.append(QVariantMap{
                {QStringLiteral("key"), QStringLiteral("done-") + id},
                {QStringLiteral("id"), id},
                {QStringLiteral("title"), episodeTitleOf(item)},
                {QStringLiteral("item"), QVariant::fromValue(item)},
                {QStringLiteral("meta"), formatSize(item.sizeBytes) + QStringLiteral(" · ") + watchText(item)},
                {QStringLiteral("error"), item.errorMessage.value_or(QString())},
                {QStringLiteral("opening"), m_held->openingId == id},
                {QStringLiteral("playLabel"), QStringLiteral("Xem ") + title},
                {QStringLiteral("deleteLabel"), QStringLiteral("Xóa ") + title},
            });
        }
        groups.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("group-%1").arg(n++)},
            {QStringLiteral("title"), group.title},
            {QStringLiteral("countText"),
             QStringLiteral("%1 tập · %2").arg(group.items.size()).arg(formatSize(group.totalBytes()))},
            {QStringLiteral("rows"), rows},
        });
    }
    return groups;
}

QString PhoneDownloadsViewState::othersText() const {
    // No foreign records means empty text, the same condition under which runDeleteOthers() does
    // nothing.
    if (m_held->others.isEmpty())
        return {};
    const qint64 bytes = phoneUsedBytes(m_held->others);
    return QStringLiteral("Có %1 tập của tài khoản khác trên máy (%2). Chỉ tài khoản đó xem được.")
        .arg(m_held->others.size())
        .arg(formatSize(bytes));
}

bool PhoneDownloadsViewState::opening() const {
    return m_held->openingId.has_value();
}

QString PhoneDownloadsViewState::openingId() const {
    return m_held->openingId.value_or(QString());
}

}  // namespace kx

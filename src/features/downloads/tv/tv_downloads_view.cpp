/*
 * Holds the state behind the TV downloads screen and carries out its gestures. Once open has
 * subscribed to the providers, the listeners store what arrives in Held and call rebuild, which
 * derives the visible records, the finished list, the queue and the current place, then emits
 * changed; the getters below only read that result. Gestures run as detached coroutines that ask
 * through the prompts and act through the download actions, without editing the lists themselves.
 * Since the screen can close or be destroyed while a coroutine waits, code that touches it after a
 * wait checks a QPointer and shown() first.
 */
#include "features/downloads/tv/tv_downloads_view.h"

#include "core/offline/download_progress.h"
#include "core/offline/download_window.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"
#include "services/settings/app_settings.h"
#include "features/downloads/dl_thumbs.h"
#include "services/downloads/download_service_bridge.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/downloads_settings.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/storage_locations.h"
#include "features/downloads/tv/tv_download_actions.h"
#include "features/downloads/tv/tv_downloads_prompts.h"
#include "features/downloads/tv/tv_no_space_handling.h"
#include "features/downloads/tv/tv_no_space_notified.h"
#include "features/downloads/tv_download_plan.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/frame_scheduler.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace kx {

namespace {

const QString tvActionFailed = QStringLiteral("Chưa làm được. Thử lại sau.");

// The action is the word runChip branches on. No chip takes the first focus by default; doneRows
// and queueRows switch it on for a single chip.
QVariantMap tvChip(const QString& key, const QString& label, const QString& action, bool danger = false) {
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("action"), action},
                       {QStringLiteral("danger"), danger},
                       {QStringLiteral("first"), false}};
}

// A fraction runs from 0 to 1, and callers pass -1 when there is no progress to draw.
QVariantMap tvRow(const OfflineItem& item, const QString& key, const QString& line, bool coral,
                  QVariantList chips, double fraction, bool dimmed) {
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("id"), item.id()},
                       {QStringLiteral("title"), fullTitleOf(item)},
                       {QStringLiteral("thumb"), thumbUrlOf(item)},
                       {QStringLiteral("line"), line},
                       {QStringLiteral("coral"), coral},
                       {QStringLiteral("chips"), chips},
                       {QStringLiteral("fraction"), fraction},
                       {QStringLiteral("dimmed"), dimmed}};
}

// "id:status:errorCode|…": changes when a download changes state, not on progress.
QString tvStorageSignature(const QList<OfflineItem>& items) {
    // Adding, removing or reordering records changes the text as well. An empty list gives an
    // empty string, which refreshStorageIfChanged takes as nothing to compare with.
    QStringList parts;
    parts.reserve(items.size());
    for (const OfflineItem& item : items) {
        parts << item.id() + QLatin1Char(':') + offlineStatusName(item.status) + QLatin1Char(':') +
                     item.errorCode.value_or(QString());
    }
    return parts.join(QLatin1Char('|'));
}

}  // namespace

// The upper fields are the latest provider values; the lower ones are derived from them by rebuild
// and should not be changed anywhere else.
struct TvDownloadsViewState::Held {
    // Null until open. It stays set after close, so shown() has to look at closed too.
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    // Set by close and not cleared again; from then on rebuild does nothing.
    bool closed = false;

    ProviderSubscription bootstrapSub;
    ProviderSubscription userSub;
    ProviderSubscription featuresSub;
    ProviderSubscription snapshotSub;
    ProviderSubscription placesSub;
    ProviderSubscription settingsSub;
    ProviderSubscription appSettingsSub;
    ProviderSubscription progressSub;
    ProviderSubscription waitSub;

    std::optional<DownloadsUser> user;
    DownloadsFeatures features;
    // None before the first delivery; after that the AsyncValue itself tells loading, error and
    // value apart.
    std::optional<AsyncValue<OfflineSnapshot>> snapshot;
    std::optional<QList<StorageLocation>> places;  // none until read
    DownloadSettings settings;
    bool autoDelete = false;
    DownloadProgressMap progress;
    QueueWait wait = QueueWait::none;

    // The signature at the last check, against which refreshStorageIfChanged compares.
    QString storageSig;
    // Only the current user's records, and empty until every input rebuild needs has arrived.
    QList<OfflineItem> visible;
    QList<OfflineItem> done;
    QList<OfflineItem> queue;
    std::optional<StorageLocation> current;

    // Returns a copy, because a rebuild during a coroutine's wait clears and refills the list.
    // Records of other accounts are not found, as only the visible ones are searched.
    std::optional<OfflineItem> find(const QString& id) const {
        for (const OfflineItem& item : visible) {
            if (item.id() == id)
                return item;
        }
        return std::nullopt;
    }
    QList<StorageLocation> locations() const { return places.value_or(QList<StorageLocation>{}); }
    // Computed on each call from the visible records, so there is no cached total to keep in step.
    // None without a current place.
    std::optional<TvSpaceSummary> summary() const {
        if (!current)
            return std::nullopt;
        return tvSpaceSummary(visible, *current);
    }
    std::optional<TvSpaceAlert> alert() const {
        const std::optional<TvSpaceSummary> space = summary();
        if (!space)
            return std::nullopt;
        // The last argument tells whether there is another place to switch to.
        return tvSpaceAlert(*space, *current, locations().size() > 1);
    }
};

TvDownloadsViewState::TvDownloadsViewState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

TvDownloadsViewState::~TvDownloadsViewState() {
    // The listeners capture a raw this, so they must be gone before the object is.
    close();
}

void TvDownloadsViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Subscribes once; a second call returns at once, even after close. The container is stored before
// the first listen because rebuild reads it.
void TvDownloadsViewState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    Held& held = *m_held;
    held.container = &container;
    held.router = router;
    // Keeps the engine running while the screen is shown.
    held.bootstrapSub = container.listen(downloadsBootstrapProvider, [](const auto&) {});
    held.userSub = container.listen(
        downloadsUserProvider,
        [this](const std::optional<DownloadsUser>& user) {
            m_held->user = user;
            rebuild();
        },
        true);
    held.featuresSub = container.listen(
        downloadsFeaturesProvider,
        [this](const DownloadsFeatures& features) {
            m_held->features = features;
            rebuild();
        },
        true);
    held.snapshotSub = container.listen(
        offlineSnapshotProvider,
        [this](const AsyncValue<OfflineSnapshot>& value) {
            m_held->snapshot = value;
            rebuild();
        },
        true);
    held.placesSub = container.listen(
        storageLocationsProvider,
        [this](const AsyncValue<QList<StorageLocation>>& value) {
            // A re-read keeps the last list on screen.
            if (value.hasValue())
                m_held->places = value.value();
            rebuild();
        },
        true);
    held.settingsSub = container.listen(
        downloadSettingsProvider,
        [this](const AsyncValue<DownloadSettings>& value) {
            // Unlike the places, settings do not keep their last value: while they load or after
            // an error the defaults apply, for the night window and the chosen place alike.
            m_held->settings = value.hasValue() ? value.value() : DownloadSettings{};
            rebuild();
        },
        true);
    held.appSettingsSub = container.listen(
        appSettingsValueProvider,
        [this](const AppSettings& settings) {
            m_held->autoDelete = settings.autoDeleteWatched();
            rebuild();
        },
        true);
    held.progressSub = container.listen(
        downloadProgressProvider,
        [this](const DownloadProgressMap& map) {
            m_held->progress = map;
            rebuild();
        },
        true);
    held.waitSub = container.listen(
        queueWaitProvider,
        [this](const AsyncValue<QueueWait>& value) {
            m_held->wait = value.hasValue() ? value.value() : QueueWait::none;
            rebuild();
        },
        true);
}

void TvDownloadsViewState::close() {
    Held& held = *m_held;
    // Set before the subscriptions are dropped, so a late listener call finds rebuild already
    // disabled. They are then released in the reverse order of open, with the one that keeps the
    // engine running last.
    held.closed = true;
    held.waitSub.reset();
    held.progressSub.reset();
    held.appSettingsSub.reset();
    held.settingsSub.reset();
    held.placesSub.reset();
    held.snapshotSub.reset();
    held.featuresSub.reset();
    held.userSub.reset();
    held.bootstrapSub.reset();
}

bool TvDownloadsViewState::shown() const {
    // The test for code resuming after a wait; a QPointer check must come before it, since this
    // reads the object.
    return !m_held->closed && m_held->container;
}

void TvDownloadsViewState::rebuild() {
    Held& held = *m_held;
    if (held.closed)
        return;
    // Cleared first, so an input that goes missing empties the screen's lists instead of leaving
    // old rows behind.
    held.visible.clear();
    // The same condition under which bodyView answers "content".
    if (held.features.offlineEnabled && held.snapshot && held.snapshot->hasValue() && held.places) {
        // With no user the id is an empty string, and ownedBy decides what that matches.
        const QString userId = held.user ? held.user->userId : QString();
        for (const OfflineItem& item : held.snapshot->value()) {
            if (ownedBy(item, userId))
                held.visible.append(item);
        }
        // Both calls read the visible list, so they have to come after the loop that fills it.
        refreshStorageIfChanged();
        maybeNotifyNoSpace();
    }
    held.done.clear();
    // Flattening keeps the order of the groups, so the episodes of one group stay next to each
    // other.
    for (const MovieGroup& group : groupDone(held.visible))
        held.done.append(group.items);
    held.queue = sortQueue(held.visible);
    held.current = pickLocation(held.locations(), held.settings.dir, held.settings.storageId);
    // Emitted last, so bindings that re-read the getters see all the lists from the same pass.
    emit changed();
}

// Has the free space read again once a download changes state, for example from downloading to
// completed. The re-read ends in another rebuild, but the signature is the same by then, so it
// does not loop.
void TvDownloadsViewState::refreshStorageIfChanged() {
    Held& held = *m_held;
    const QString signature = tvStorageSignature(held.visible);
    // An empty stored signature means there is nothing to compare with, so the first filled list
    // is only remembered.
    if (!held.storageSig.isEmpty() && held.storageSig != signature) {
        QPointer<TvDownloadsViewState> self(this);
        ProviderContainer* container = held.container;
        // The lambda captures nothing and takes its values as parameters: parameters are copied
        // into the coroutine frame, whereas captures would die with the temporary lambda at the
        // first wait.
        spawnDetached([](QPointer<TvDownloadsViewState> self, ProviderContainer* container) -> QCoro::Task<> {
            // rebuild usually runs inside a provider listener; waiting for the end of the frame
            // keeps the invalidation out of that notification.
            QCoro::Task<> frame = container->read(frameSchedulerProvider)->endOfFrame();
            co_await std::move(frame);
            if (self && self->shown())
                container->invalidate(storageLocationsProvider);
        }(self, container));
    }
    // Stored right away, not after the deferred re-read, so further rebuilds in the same frame do
    // not queue another one.
    held.storageSig = signature;
}

// Handles a download paused for lack of space once per record: first by freeing room
// automatically, then by asking. The lookup in the notified set is only an early exit; the mark
// taken later is what decides.
void TvDownloadsViewState::maybeNotifyNoSpace() {
    Held& held = *m_held;
    const auto first = std::find_if(held.visible.cbegin(), held.visible.cend(), isNoSpacePause);
    if (first == held.visible.cend() || held.container->read(tvNoSpaceNotifiedProvider).contains(first->id()))
        return;
    // Several builds in one frame each get here; marking lets only the first act.
    spawnDetached([](QPointer<TvDownloadsViewState> self, ProviderContainer* container,
                     OfflineItem item) -> QCoro::Task<> {
        try {
            QCoro::Task<> frame = container->read(frameSchedulerProvider)->endOfFrame();
            co_await std::move(frame);
            // The checks run from left to right, so a screen that has closed does not use up the
            // mark.
            if (!self || !self->shown() || !container->notifier(tvNoSpaceNotifiedProvider).mark(item.id()))
                co_return;
            QCoro::Task<bool> freeing = tvAutoFreeForItem(container, item);
            const bool freed = co_await std::move(freeing);
            // The dialog appears only when the automatic attempt freed nothing and the screen is
            // still there to show it.
            if (!freed && self && self->shown()) {
                QCoro::Task<std::optional<TvNoSpaceChoice>> asking = showTvNoSpaceForItem(
                    ScreenContext(self->view(), container, self->m_held->router), item);
                co_await std::move(asking);
            }
        } catch (...) {
            // Nothing to tell: the row's own chip still offers to free room.
        }
    }(QPointer<TvDownloadsViewState>(this), held.container, *first));
}

void TvDownloadsViewState::toast(const QString& text) {
    // Dropped silently once the screen is closed, so a late failure does not show over another
    // page.
    if (shown())
        m_held->container->read(tvDownloadsPromptsProvider)->toast(view(), text);
}

// Yes counts only if the screen is still shown when the answer arrives, so callers may go on to
// cancel or delete without checking again.
QCoro::Task<bool> TvDownloadsViewState::confirmed(WinDownloadsQuestion question) {
    QPointer<TvDownloadsViewState> self(this);
    QCoro::Task<bool> asking = m_held->container->read(tvDownloadsPromptsProvider)->confirm(view(), question);
    const bool answer = co_await std::move(asking);
    co_return answer && self && self->shown();
}

// ------------------------------------------------------------------ gestures

void TvDownloadsViewState::retry() {
    // Only starts a new read; the outcome arrives through the snapshot listener, which rebuilds.
    if (m_held->container)
        m_held->container->invalidate(offlineSnapshotProvider);
}

void TvDownloadsViewState::explore() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/"));
}

void TvDownloadsViewState::chip(const QString& id, const QString& action) {
    spawnDetached(runChip(id, action));
}
void TvDownloadsViewState::pickPlace() {
    spawnDetached(runPickPlace());
}
void TvDownloadsViewState::toggleAutoDelete() {
    spawnDetached(runToggleAutoDelete());
}
void TvDownloadsViewState::pickNight() {
    spawnDetached(runPickNight());
}

// Both strings are taken by value, since the references given to chip are not sure to outlive the
// first wait. An action that matches no branch does nothing.
QCoro::Task<> TvDownloadsViewState::runChip(QString id, QString action) {
    if (!shown())
        co_return;
    // A tap on a row that has meanwhile disappeared ends here. The copied record serves the texts
    // and calls below, even if the lists change.
    const std::optional<OfflineItem> item = m_held->find(id);
    if (!item)
        co_return;
    QPointer<TvDownloadsViewState> self(this);
    // Kept as a local so that the steps after a wait can reach the container without going through
    // this object.
    ProviderContainer* container = m_held->container;
    // These three need no question, so queueAction runs them and reports their failures.
    if (action == QLatin1String("pause") || action == QLatin1String("resume") ||
        action == QLatin1String("prioritize")) {
        QCoro::Task<> acting = queueAction(id, action);
        co_await std::move(acting);
    } else if (action == QLatin1String("free")) {
        try {
            QCoro::Task<std::optional<TvNoSpaceChoice>> asking =
                showTvNoSpaceForItem(ScreenContext(view(), container, m_held->router), *item);
            co_await std::move(asking);
        } catch (...) {
            logThrottled(QStringLiteral("downloads.tv.free"), QStringLiteral("Tải xuống TV: giải phóng chỗ lỗi"));
        }
    } else if (action == QLatin1String("cancel")) {
        try {
            QCoro::Task<bool> asking = confirmed(WinDownloadsQuestion{
                QStringLiteral("Hủy tải tập này?"),
                QStringLiteral("Phần đã tải của ") + fullTitleOf(*item) + QStringLiteral(" sẽ bị xóa."),
                QStringLiteral("Hủy tải"), QStringLiteral("Không"), true});
            // A refusal leaves the coroutine from inside the try block and shows no message.
            if (!co_await std::move(asking))
                co_return;
            QCoro::Task<> cancelling = container->read(tvDownloadActionsProvider)->cancel(id);
            co_await std::move(cancelling);
        } catch (...) {
            if (self)
                self->toast(QStringLiteral("Chưa hủy được. Thử lại sau."));
        }
    } else if (action == QLatin1String("delete")) {
        try {
            // An unfinished record takes up only what has been written: with 300 MB of 900 MB
            // downloaded, the question names 300 MB.
            const qint64 size = item->status == OfflineStatus::completed ? item->sizeBytes : item->downloadedBytes;
            QCoro::Task<bool> asking = confirmed(WinDownloadsQuestion{
                QStringLiteral("Xóa tập đã tải?"),
                fullTitleOf(*item) + QStringLiteral(" (") + formatSize(size) + QStringLiteral(") sẽ bị xóa khỏi máy."),
                QStringLiteral("Xóa"), QStringLiteral("Hủy"), true});
            if (!co_await std::move(asking))
                co_return;
            QCoro::Task<> deleting = container->read(tvDownloadActionsProvider)->deleteItem(id);
            co_await std::move(deleting);
        } catch (...) {
            if (self)
                self->toast(QStringLiteral("Chưa xóa được. Thử lại sau."));
        }
    } else if (action == QLatin1String("play")) {
        // Stays unset when playback opens. An OfflinePlayException brings its own text for the
        // user; anything else gets the general sentence.
        std::optional<QString> failure;
        try {
            QCoro::Task<> playing = container->read(tvDownloadActionsProvider)->play(*item);
            co_await std::move(playing);
        } catch (const OfflinePlayException& error) {
            failure = error.message();
        } catch (...) {
            failure = QStringLiteral("Không mở được tập đã tải.");
        }
        if (failure && self)
            self->toast(*failure);
    }
}

QCoro::Task<> TvDownloadsViewState::queueAction(QString id, QString action) {
    QPointer<TvDownloadsViewState> self(this);
    try {
        std::shared_ptr<TvDownloadActions> actions = m_held->container->read(tvDownloadActionsProvider);
        // Anything other than pause or resume counts as prioritize, so callers must pass one of
        // the three words that runChip lets through.
        QCoro::Task<> acting = action == QLatin1String("pause")    ? actions->pause(id)
                               : action == QLatin1String("resume") ? actions->resume(id)
                                                                   : actions->prioritize(id);
        co_await std::move(acting);
    } catch (...) {
        if (self)
            self->toast(tvActionFailed);
    }
}

QCoro::Task<> TvDownloadsViewState::runPickPlace() {
    // A current place is required, as the picker marks it and the answer is compared with it.
    if (!shown() || !m_held->current)
        co_return;
    QPointer<TvDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    // A copy, because the answer is an index into the list the picker was built from. The held
    // list may be read again while the dialog is open, and index 1 could then mean another place.
    const QList<StorageLocation> locations = m_held->locations();
    const StorageLocation current = *m_held->current;
    try {
        QCoro::Task<std::optional<int>> asking =
            container->read(tvDownloadsPromptsProvider)->choose(view(), tvPlacePicker(locations, current));
        const std::optional<int> index = co_await std::move(asking);
        if (!index || !self || !self->shown())
            co_return;
        const StorageLocation& chosen = locations[*index];
        // Choosing the place already in use saves nothing.
        if (chosen.id == current.id)
            co_return;
        QCoro::Task<> saving = container->read(tvDownloadActionsProvider)->setLocation(chosen.folder, chosen.id);
        co_await std::move(saving);
    } catch (...) {
        logThrottled(QStringLiteral("downloads.tv.place"), QStringLiteral("Tải xuống TV: lưu nơi lưu lỗi"));
    }
}

QCoro::Task<> TvDownloadsViewState::runToggleAutoDelete() {
    if (!shown())
        co_return;
    try {
        // Writes the opposite of the held value but leaves that value alone; the switch moves when
        // the settings listener delivers the new one.
        QCoro::Task<> saving = m_held->container->notifier(appSettingsProvider)
                                   .set(SettingKeys::autoDeleteWatched, !m_held->autoDelete);
        co_await std::move(saving);
    } catch (...) {
        logThrottled(QStringLiteral("downloads.tv.autodelete"), QStringLiteral("Tải xuống TV: lưu tự xóa lỗi"));
    }
}

// Asks the device whether exact alarms are allowed on every opening, because the answer decides
// whether the picker carries its warning.
QCoro::Task<> TvDownloadsViewState::runPickNight() {
    if (!shown())
        co_return;
    QPointer<TvDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    try {
        std::shared_ptr<DownloadServiceChannel> channel = container->read(downloadServiceChannelProvider);
        QCoro::Task<bool> asking = channel->exactAlarmAllowed();
        const bool exactAllowed = co_await std::move(asking);
        if (!self || !self->shown())
            co_return;
        // Read after the wait, so the picker marks the window in force when it opens.
        const std::optional<DownloadWindow> current = m_held->settings.night;
        // Captures the channel rather than this, so the option does not depend on the screen's
        // lifetime. As in refreshStorageIfChanged, the inner coroutine receives it as a parameter.
        TvPickerModel model = tvNightPicker(current, exactAllowed, [channel] {
            spawnDetached([](std::shared_ptr<DownloadServiceChannel> channel) -> QCoro::Task<> {
                try {
                    QCoro::Task<bool> opening = channel->openExactAlarmSettings();
                    co_await std::move(opening);
                } catch (...) {
                }
            }(channel));
        });
        QCoro::Task<std::optional<int>> choosing = container->read(tvDownloadsPromptsProvider)->choose(view(), model);
        const std::optional<int> index = co_await std::move(choosing);
        if (!index || !self || !self->shown())
            co_return;
        const std::optional<DownloadWindow> chosen = tvNightOfOption(*index);
        // Also covers off chosen while off, as two empty optionals are equal. With 60 to 360 in
        // force, index 2 yields presets[1], the same window, and nothing is saved.
        if (chosen == current)
            co_return;
        QCoro::Task<> applying = applyNight(chosen);
        co_await std::move(applying);
    } catch (...) {
        logThrottled(QStringLiteral("downloads.tv.night"), QStringLiteral("Tải xuống TV: chọn giờ ban đêm lỗi"));
    }
}

QCoro::Task<> TvDownloadsViewState::applyNight(std::optional<DownloadWindow> window) {
    QPointer<TvDownloadsViewState> self(this);
    try {
        std::shared_ptr<TvDownloadActions> actions = m_held->container->read(tvDownloadActionsProvider);
        // Stores first and applies second: if storing throws, the window is not applied, and the
        // user is told it was not saved.
        QCoro::Task<> storing = actions->setNightWindow(window);
        co_await std::move(storing);
        QCoro::Task<> applying = actions->setDownloadWindow(window);
        co_await std::move(applying);
    } catch (...) {
        if (self)
            self->toast(QStringLiteral("Chưa lưu được. Thử lại sau."));
    }
}

// ------------------------------------------------------------------ what the view shows

QString TvDownloadsViewState::bodyView() const {
    // The order of the tests is the priority: the feature switch beats an error, and an error
    // beats loading. An error counts only without a value, so a failed re-read keeps the list on
    // screen. Places not read yet count as loading, even when the records are there.
    const Held& held = *m_held;
    if (!held.features.offlineEnabled)
        return QStringLiteral("off");
    if (held.snapshot && held.snapshot->hasError() && !held.snapshot->hasValue())
        return QStringLiteral("error");
    if (!held.snapshot || !held.snapshot->hasValue() || !held.places)
        return QStringLiteral("loading");
    return QStringLiteral("content");
}

bool TvDownloadsViewState::listEmpty() const {
    // Also true while loading or after an error, so it means "no downloads" only when bodyView
    // says "content".
    return m_held->done.isEmpty() && m_held->queue.isEmpty();
}

QString TvDownloadsViewState::doneHeader() const {
    if (m_held->done.isEmpty())
        return {};
    // Counts episodes, not groups: two groups of three episodes give 6.
    return QStringLiteral("TẬP ĐÃ TẢI · %1 TẬP").arg(m_held->done.size());
}

QString TvDownloadsViewState::queueHeader() const {
    if (m_held->queue.isEmpty())
        return {};
    return tvQueueHeader(m_held->queue, m_held->wait, m_held->settings.night);
}

QVariantList TvDownloadsViewState::doneRows() const {
    QVariantList rows;
    for (const OfflineItem& item : m_held->done) {
        const QString id = item.id();
        const QVariantMap play = tvChip(QStringLiteral("tv-play-") + id,
                                        isWatched(item) ? QStringLiteral("Xem lại") : QStringLiteral("Xem"),
                                        QStringLiteral("play"));
        const QVariantMap remove = tvChip(QStringLiteral("tv-delete-") + id, QStringLiteral("Xóa"),
                                          QStringLiteral("delete"), true);
        // The likelier next step comes first: a watched episode offers deletion before playing
        // again.
        const QVariantList chips = isWatched(item) ? QVariantList{remove, play} : QVariantList{play, remove};
        rows.append(tvRow(item, QStringLiteral("tv-done-") + id, tvDoneLine(item, m_held->autoDelete), false, chips,
                          -1, false));
    }
    // The first focus goes to the first chip of the first row, which is the delete chip when that
    // episode has been watched.
    if (!rows.isEmpty()) {
        // toMap and toList return copies, so the changed chip has to be written back at each
        // level: chip into chips, chips into row, row into rows.
        QVariantMap first = rows[0].toMap();
        QVariantList chips = first.value(QStringLiteral("chips")).toList();
        QVariantMap chip = chips[0].toMap();
        chip[QStringLiteral("first")] = true;
        chips[0] = chip;
        first[QStringLiteral("chips")] = chips;
        rows[0] = first;
    }
    return rows;
}

QVariantList TvDownloadsViewState::queueRows() const {
    const Held& held = *m_held;
    QVariantList rows;
    const QList<StorageLocation> locations = held.locations();
    // Finished rows stand ahead of the queue and already hold the first focus if there are any;
    // otherwise it goes to the first queue row.
    bool firstRow = held.done.isEmpty();
    for (const OfflineItem& item : held.queue) {
        const QString id = item.id();
        // Live progress may be absent for a record, and the stored figures are used then.
        std::optional<DownloadProgress> progress;
        if (const auto it = held.progress.constFind(id); it != held.progress.constEnd())
            progress = *it;
        QVariantMap first;
        // The order of the cases matters: a queued record that can move up gets "prioritize"
        // before the general pause case takes it, and a pause for lack of space is caught before
        // the final resume. Retry and resume send the same action and differ only in key and
        // label.
        if (item.status == OfflineStatus::queued && canPrioritize(item, held.visible))
            first = tvChip(QStringLiteral("tv-prioritize-") + id, QStringLiteral("Tải trước"),
                           QStringLiteral("prioritize"));
        else if (item.status == OfflineStatus::downloading || item.status == OfflineStatus::queued)
            first = tvChip(QStringLiteral("tv-pause-") + id, QStringLiteral("Tạm dừng"), QStringLiteral("pause"));
        else if (isNoSpacePause(item))
            first = tvChip(QStringLiteral("tv-free-") + id, QStringLiteral("Giải phóng chỗ"), QStringLiteral("free"));
        else if (item.status == OfflineStatus::failed)
            first = tvChip(QStringLiteral("tv-retry-") + id, QStringLiteral("Thử lại"), QStringLiteral("resume"));
        else
            first = tvChip(QStringLiteral("tv-resume-") + id, QStringLiteral("Tiếp tục"), QStringLiteral("resume"));
        first[QStringLiteral("first")] = firstRow;
        firstRow = false;
        const QVariantList chips{first, tvChip(QStringLiteral("tv-cancel-") + id, QStringLiteral("Hủy"),
                                               QStringLiteral("cancel"), true)};

        // The first listed place that holds the record; none when no listed place does.
        std::optional<StorageLocation> place;
        for (const StorageLocation& location : locations) {
            if (itemOnLocation(item, location)) {
                place = location;
                break;
            }
        }
        const bool downloading = item.status == OfflineStatus::downloading;
        double fraction = -1;
        if (downloading) {
            // The live size is used only when it is above 0, otherwise the recorded one. With 250
            // of 1000 bytes written the fraction is 0.25; 1010 of 1000 is held at 1. A total of 0
            // keeps -1, which also avoids dividing by zero.
            const qint64 total = progress && progress->sizeBytes > 0 ? progress->sizeBytes : item.sizeBytes;
            const qint64 written = progress ? progress->downloadedBytes : item.downloadedBytes;
            if (total > 0)
                fraction = std::clamp(double(written) / double(total), 0.0, 1.0);
        }
        const bool coral = isNoSpacePause(item) || item.status == OfflineStatus::failed;
        // Every row that is not downloading at this moment is dimmed, including those still
        // waiting their turn.
        rows.append(tvRow(item, QStringLiteral("tv-queue-") + id, tvQueueLine(item, place, progress, held.wait), coral,
                          chips, fraction, !downloading));
    }
    return rows;
}

bool TvDownloadsViewState::hasLocation() const {
    return m_held->current.has_value();
}

QString TvDownloadsViewState::locationName() const {
    const std::optional<StorageLocation>& current = m_held->current;
    // The whole list is passed along because the number of a removable place depends on the
    // others.
    return current ? tvLocationName(*current, removableIndexOf(m_held->locations(), *current)) : QString();
}

QString TvDownloadsViewState::usedText() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    // Without a current place the text shows a size of 0 rather than vanishing.
    return QStringLiteral("Phim đã tải ") + formatSize(space ? space->usedBytes : 0);
}

bool TvDownloadsViewState::freeKnown() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    // Tells unknown free space apart from 0 bytes free, which is a known value.
    return space && space->freeBytes.has_value();
}

QString TvDownloadsViewState::freeLine() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    return space ? space->freeLine() : QString();
}

QString TvDownloadsViewState::freeSize() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    return space && space->freeBytes ? formatSize(*space->freeBytes) : QString();
}

QString TvDownloadsViewState::fitText() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    return space ? QStringLiteral("%1 tập").arg(space->episodesFit) : QString();
}

bool TvDownloadsViewState::freeWarn() const {
    const std::optional<TvSpaceSummary> space = m_held->summary();
    // Both low and full warn; alertFull is what tells the two apart for the alert.
    return space && (space->level == TvSpaceLevel::low || space->level == TvSpaceLevel::full);
}

bool TvDownloadsViewState::hasAlert() const {
    return m_held->alert().has_value();
}

QString TvDownloadsViewState::alertTitle() const {
    const std::optional<TvSpaceAlert> alert = m_held->alert();
    return alert ? alert->title : QString();
}

QString TvDownloadsViewState::alertBody() const {
    const std::optional<TvSpaceAlert> alert = m_held->alert();
    return alert ? alert->body : QString();
}

bool TvDownloadsViewState::alertFull() const {
    const std::optional<TvSpaceAlert> alert = m_held->alert();
    return alert && alert->isFull;
}

QString TvDownloadsViewState::locationValue() const {
    const std::optional<StorageLocation>& current = m_held->current;
    // Unlike locationName, which is empty without a place, this always has something to show as
    // the setting's value.
    return current ? tvLocationShort(*current, removableIndexOf(m_held->locations(), *current))
                   : QStringLiteral("Chưa có");
}

bool TvDownloadsViewState::autoDelete() const {
    return m_held->autoDelete;
}

QString TvDownloadsViewState::nightValue() const {
    return tvNightValue(m_held->settings.night);
}

bool TvDownloadsViewState::nightSet() const {
    return m_held->settings.night.has_value();
}

}  // namespace kx

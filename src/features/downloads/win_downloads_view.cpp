/*
 * Keeps the state behind the desktop downloads screen and turns provider values into the texts and
 * row maps it shows. open() subscribes to the account, records, folder, progress and queue wait;
 * the callbacks store what arrives in one Held object, and rebuild() splits the records by account
 * and prepares the queue rows. Gestures start detached coroutines that ask through the prompts and
 * act through the actions or the downloads service. They don't edit the lists, which follow the
 * records subscription. After a suspension they check a QPointer before touching the state, and
 * close() ends the subscriptions.
 */
#include "features/downloads/win_downloads_view.h"

#include "core/offline/download_progress.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"
#include "core/offline/win_paths.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_display.h"
#include "services/downloads/downloads_service.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/win_disk_space.h"
#include "features/downloads/win_disk_space_provider.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_downloads_logic.h"
#include "features/downloads/win_downloads_prompts.h"
#include "features/downloads/win_folder_mover.h"
#include "features/downloads/win_offline_player_launcher.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace kx {

namespace wd = win_downloads;

namespace {

constexpr qreal winDownloadsGridGap = 14;

}  // namespace

// Counting one extra gap on the width makes each column cost its minimum plus one gap. With width
// 1000 and a minimum of 200, 1014 / 214 gives 4: four columns need 842, while five would need
// 1056. A width too small for one column still gives 1.
int winDownloadsGridColumns(qreal width, qreal minItemWidth, int itemCount, bool fitToItems) {
    int columns = std::max(1, static_cast<int>((width + winDownloadsGridGap) / (minItemWidth + winDownloadsGridGap)));
    // Fewer items than columns shrink the grid so that they fill it: 2 items where 4 would fit
    // give 2 columns. An empty list keeps the computed count, so the result never becomes 0.
    if (fitToItems && itemCount > 0 && itemCount < columns)
        columns = itemCount;
    return columns;
}

struct WinDownloadsViewState::Held {
    // Borrowed, not owned, so it must outlive the subscriptions. Null until open(), and the
    // coroutines return at once while it is null.
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    // Set by close() and not cleared again. As the container pointer stays set too, a closed state
    // can't be opened a second time.
    bool closed = false;

    ProviderSubscription userSub;
    ProviderSubscription bootstrapSub;
    ProviderSubscription itemsSub;
    ProviderSubscription folderSub;
    ProviderSubscription progressSub;
    ProviderSubscription waitSub;
    ProviderSubscription diskSub;

    QString userId;
    bool signedIn = false;
    // Unset until the records provider first reports, which bodyView() shows as loading.
    std::optional<AsyncValue<QList<OfflineItem>>> items;
    std::optional<QString> folder;
    DownloadProgressMap progress;
    std::optional<QueueWait> wait;
    // The folder whose disk is being watched. It can differ from `folder`, because watchDisk()
    // falls back to a record's own directory.
    std::optional<QString> diskFolder;
    std::optional<DiskSpace> disk;

    // Both lists are refilled by each rebuild(), so a coroutine that needs one across a suspension
    // takes its own copy.
    QList<OfflineItem> mine;
    QList<OfflineItem> others;
    // What the rows take from the records alone, made again only when the records change:
    // a progress tick fills in the bar and status line.
    QList<std::pair<OfflineItem, QVariantMap>> queueBase;

    // The episode whose open is still running. While it is set, another play press is ignored.
    std::optional<QString> openingId;
    bool bulkBusy = false;
    // folderBusy covers only the stretches of work, such as probing, saving and moving;
    // folderFlowRunning covers the whole flow, including the time the picker or the question is
    // up.
    bool folderBusy = false;
    bool folderFlowRunning = false;
    QString noticeText;
    bool noticeIsError = false;

    // Searches the records of all accounts, not just `mine`, and returns a copy, which stays valid
    // when the list is replaced during a wait.
    std::optional<OfflineItem> find(const QString& id) const {
        if (items && items->hasValue()) {
            for (const OfflineItem& item : items->value()) {
                if (item.id() == id)
                    return item;
            }
        }
        return std::nullopt;
    }
};

WinDownloadsViewState::WinDownloadsViewState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

WinDownloadsViewState::~WinDownloadsViewState() {
    close();
}

void WinDownloadsViewState::open() {
    const ScreenContext context = screen();
    // Without a container in the screen context nothing is opened, and the state goes on showing
    // loading.
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void WinDownloadsViewState::open(ProviderContainer& container, Router* router) {
    // A second call is ignored, so the subscriptions are made once.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->userSub = container.listen(
        downloadsUserProvider,
        [this](const std::optional<DownloadsUser>& user) {
            // Signed out means an empty id, and rebuild() then sorts the records against that.
            m_held->userId = user ? user->userId : QString();
            // The engine runs while a signed-in account looks at its downloads.
            if (user && !m_held->bootstrapSub.active())
                m_held->bootstrapSub = m_held->container->listen(downloadsBootstrapProvider, [](const auto&) {});
            else if (!user)
                m_held->bootstrapSub.reset();
            rebuild();
        },
        true);
    m_held->itemsSub = container.listen(
        winOfflineItemsProvider,
        [this](const AsyncValue<QList<OfflineItem>>& value) {
            // The comparison needs the old list, so it has to run before the new value is stored
            // below. Example: three records before and after, but completed going from 1 to 2,
            // asks the disk again; a change that leaves both counts alone doesn't.
            if (m_held->items && m_held->items->hasValue() && value.hasValue()) {
                const QList<OfflineItem>& before = m_held->items->value();
                const QList<OfflineItem>& after = value.value();
                const auto completed = [](const QList<OfflineItem>& list) {
                    return std::count_if(list.begin(), list.end(),
                                         [](const OfflineItem& i) { return i.status == OfflineStatus::completed; });
                };
                // A new or finished episode changes the free space: ask the disk again.
                if (before.size() != after.size() || completed(before) != completed(after)) {
                    if (m_held->diskFolder)
                        m_held->container->invalidate(winDiskSpaceProvider(*m_held->diskFolder));
                }
            }
            m_held->items = value;
            rebuild();
        },
        true);
    m_held->folderSub = container.listen(
        winDownloadFolderProvider,
        [this](const AsyncValue<std::optional<QString>>& value) {
            // Without a value the folder is cleared, unlike the queue wait below, which keeps its
            // last known value.
            m_held->folder = value.hasValue() ? value.value() : std::nullopt;
            rebuild();
        },
        true);
    m_held->progressSub = container.listen(
        downloadProgressProvider,
        [this](const DownloadProgressMap& map) {
            // Ticks don't call rebuild(): queueRows() merges the new numbers into the prepared
            // rows, so only queueChanged is emitted.
            m_held->progress = map;
            emit queueChanged();
        },
        true);
    m_held->waitSub = container.listen(
        queueWaitProvider,
        [this](const AsyncValue<QueueWait>& value) {
            if (value.hasValue())
                m_held->wait = value.value();
            emit queueChanged();
        },
        true);
}

void WinDownloadsViewState::close() {
    // Running coroutines aren't cancelled here. They find shown() false after their next wait, and
    // setNotice() and setFolderBusy() do nothing from now on.
    m_held->closed = true;
    m_held->diskSub.reset();
    m_held->waitSub.reset();
    m_held->progressSub.reset();
    m_held->folderSub.reset();
    m_held->itemsSub.reset();
    m_held->bootstrapSub.reset();
    m_held->userSub.reset();
}

bool WinDownloadsViewState::shown() const {
    return !m_held->closed;
}

void WinDownloadsViewState::rebuild() {
    m_held->mine.clear();
    m_held->others.clear();
    // While the records have no value, both lists stay empty and so do the rows built from them.
    if (m_held->items && m_held->items->hasValue()) {
        for (const OfflineItem& item : m_held->items->value())
            (ownedBy(item, m_held->userId) ? m_held->mine : m_held->others).append(item);
    }
    m_held->queueBase.clear();
    // Needs a second loop: queueActionOf() judges each record against the whole list, so `mine`
    // must be complete first.
    for (const OfflineItem& item : m_held->mine) {
        if (!wd::isQueueItem(item))
            continue;
        const QString id = item.id();
        const QString title = wd::itemTitle(item);
        const QString action = wd::queueActionLabel(wd::queueActionOf(item, m_held->mine));
        // A paused record counts as an error only when it carries an error code; a plain pause
        // doesn't.
        const bool error = item.status == OfflineStatus::failed ||
                           (item.status == OfflineStatus::paused && item.errorCode.has_value());
        m_held->queueBase.append({item,
                                  QVariantMap{
                                      {QStringLiteral("key"), QStringLiteral("queue-") + id},
                                      {QStringLiteral("id"), id},
                                      {QStringLiteral("title"), title},
                                      {QStringLiteral("image"), wd::itemImage(item).value_or(QString())},
                                      {QStringLiteral("error"), error},
                                      {QStringLiteral("actionLabel"), action},
                                      {QStringLiteral("actionAccessible"), action + u' ' + title},
                                      {QStringLiteral("cancelLabel"), QStringLiteral("Hủy tải ") + title},
                                  }});
    }
    // Runs before the signals, so that a reader of statsSubline() doesn't see the free space of
    // the previous folder.
    watchDisk();
    emit changed();
    emit queueChanged();
}

void WinDownloadsViewState::watchDisk() {
    std::optional<QString> folder = m_held->folder;
    // With no chosen folder, the first record's directory stands in, whichever account it belongs
    // to. With neither, nothing is watched.
    if (!folder && m_held->items && m_held->items->hasValue() && !m_held->items->value().isEmpty())
        folder = m_held->items->value().first().dirPath;
    // rebuild() comes here on every change of records; an unchanged folder keeps its subscription
    // and its last figures.
    if (folder == m_held->diskFolder)
        return;
    m_held->diskFolder = folder;
    // Dropped at once, so the old folder's free space isn't shown next to the new drive while the
    // new answer is on its way.
    m_held->disk.reset();
    m_held->diskSub.reset();
    if (!folder)
        return;
    m_held->diskSub = m_held->container->listen(
        winDiskSpaceProvider(*folder),
        [this](const AsyncValue<std::optional<DiskSpace>>& value) {
            // Loading or failure leaves the last figure in place, but a value that holds no disk
            // space clears it.
            if (value.hasValue())
                m_held->disk = value.value();
            emit changed();
        },
        true);
}

void WinDownloadsViewState::logFailure(const char* what) {
    // The operation name is part of the throttling key, "downloads.win.bulk" for example, so one
    // failing operation doesn't use up another's turn in the log. The exception itself isn't
    // logged.
    logThrottled(QStringLiteral("downloads.win.") + QLatin1String(what),
                 QStringLiteral("Tải xuống: thao tác %1 lỗi").arg(QLatin1String(what)));
}

void WinDownloadsViewState::setFolderBusy(bool busy) {
    // An unchanged flag emits nothing, so the folder flow can clear it at several points without
    // extra signals.
    if (m_held->folderBusy == busy || !shown())
        return;
    m_held->folderBusy = busy;
    emit changed();
}

void WinDownloadsViewState::setNotice(const QString& text, bool error) {
    if (!shown())
        return;
    m_held->noticeText = text;
    m_held->noticeIsError = error;
    emit changed();
}

// ------------------------------------------------------------------ gestures

void WinDownloadsViewState::bulk() {
    spawnDetached(runBulk());
}
void WinDownloadsViewState::queueAction(const QString& id) {
    spawnDetached(runQueueAction(id));
}
void WinDownloadsViewState::cancel(const QString& id) {
    spawnDetached(runCancel(id));
}
void WinDownloadsViewState::deleteDone(const QString& id) {
    spawnDetached(runDeleteDone(id));
}
void WinDownloadsViewState::deleteOthers() {
    spawnDetached(runDeleteOthers());
}
void WinDownloadsViewState::changeFolder() {
    spawnDetached(runChangeFolder());
}
void WinDownloadsViewState::play(const QString& id) {
    spawnDetached(runPlay(id));
}

void WinDownloadsViewState::retry() {
    if (m_held->container)
        m_held->container->invalidate(winOfflineItemsProvider);
}

void WinDownloadsViewState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/"));
}

QCoro::Task<> WinDownloadsViewState::runBulk() {
    if (!m_held->container || m_held->bulkBusy)
        co_return;
    // The label doubles as the decision: empty means no record is active or paused, so there is
    // nothing to do.
    const QString label = bulkLabel();
    if (label.isEmpty())
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    // Set before the first suspension, so a second press during the work returns at the check
    // above.
    m_held->bulkBusy = true;
    emit changed();
    try {
        std::shared_ptr<WinDownloadsActions> actions = m_held->container->read(winDownloadsActionsProvider);
        // Compares with the exact text bulkLabel() returns. Changing that text in one place only
        // would make the pause button resume everything.
        QCoro::Task<> running = label == QStringLiteral("Tạm dừng tất cả") ? actions->pauseAll(m_held->mine)
                                                                             : actions->resumeAll(m_held->mine);
        co_await std::move(running);
    } catch (...) {
        if (self)
            self->logFailure("bulk");
    }
    // Reached after success and failure alike, because the catch swallows the exception; otherwise
    // the button would stay busy after an error.
    if (self && self->shown()) {
        self->m_held->bulkBusy = false;
        emit self->changed();
    }
}

// The id is taken by value because the caller's string may be gone once the coroutine has
// suspended.
QCoro::Task<> WinDownloadsViewState::runQueueAction(QString id) {
    if (!m_held->container)
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    try {
        // Worked out again at the press: the row may show an older answer.
        const std::optional<OfflineItem> item = m_held->find(id);
        // The record may have been removed since the row was drawn; the press then does nothing.
        if (!item)
            co_return;
        const wd::QueueAction action = wd::queueActionOf(*item, m_held->mine);
        std::shared_ptr<WinDownloadsActions> actions = m_held->container->read(winDownloadsActionsProvider);
        // Resume and retry share one call; they differ only in the button's label.
        QCoro::Task<> running = action == wd::QueueAction::pause        ? actions->pause(id)
                                : action == wd::QueueAction::prioritize ? actions->prioritize(id)
                                                                        : actions->resume(id);
        co_await std::move(running);
    } catch (...) {
        if (self)
            self->logFailure("queue");
    }
}

// The question's confirm button cancels the download, so its other button says "Tải tiếp" (keep
// downloading) rather than a second "Hủy", which would be ambiguous here.
QCoro::Task<> WinDownloadsViewState::runCancel(QString id) {
    QCoro::Task<> asking = askThenRemove(std::move(id), "cancel", [](const OfflineItem& item) {
        return WinDownloadsQuestion{QStringLiteral("Hủy tải tập này?"),
                                    wd::itemTitle(item) + QStringLiteral(": phần đã tải sẽ bị xóa."),
                                    QStringLiteral("Hủy tải"), QStringLiteral("Tải tiếp"), true};
    });
    co_await std::move(asking);
}

QCoro::Task<> WinDownloadsViewState::runDeleteDone(QString id) {
    QCoro::Task<> asking = askThenRemove(std::move(id), "delete", [](const OfflineItem& item) {
        return WinDownloadsQuestion{QStringLiteral("Xóa tập đã tải?"),
                                    wd::itemTitle(item) + QStringLiteral(" (") + wd::formatGb(item.sizeBytes) +
                                        QStringLiteral(") sẽ bị xóa khỏi máy. Muốn xem offline lại thì phải tải lại."),
                                    QStringLiteral("Xóa"), QStringLiteral("Hủy"), true};
    });
    co_await std::move(asking);
}

// Shared by cancelling and deleting, which differ only in the question and the log name. `what` is
// kept as a bare pointer across suspensions, so pass a string literal. `question` is held by value
// and called once, before the dialog opens.
QCoro::Task<> WinDownloadsViewState::askThenRemove(QString id, const char* what,
                                                   std::function<WinDownloadsQuestion(const OfflineItem&)> question) {
    if (!m_held->container)
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    // Copied to a local, so reading the providers later doesn't go through this object's fields.
    ProviderContainer* container = m_held->container;
    try {
        const std::optional<OfflineItem> item = m_held->find(id);
        if (!item)
            co_return;
        QCoro::Task<bool> asking = container->read(winDownloadsPromptsProvider)->confirm(view(), question(*item));
        // Removal needs a yes and a screen that is still open: if it was closed while the question
        // was up, the answer is not acted on. The order matters, as `self` must be tested before
        // shown() is called.
        if (!co_await std::move(asking) || !self || !self->shown())
            co_return;
        QCoro::Task<> removing = container->read(winDownloadsActionsProvider)->remove(id);
        co_await std::move(removing);
    } catch (...) {
        if (self)
            self->logFailure(what);
    }
}

QCoro::Task<> WinDownloadsViewState::runDeleteOthers() {
    if (!m_held->container || m_held->others.isEmpty())
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    // A copy, because `others` is rebuilt when records change, which each deletion below can
    // cause. It also means that exactly the episodes counted in the question are deleted.
    const QList<OfflineItem> others = m_held->others;
    try {
        qint64 bytes = 0;
        // Sums the bytes on disk, the same measure othersText() shows, so the question and the
        // text on the screen agree.
        for (const OfflineItem& item : others)
            bytes += onDiskBytes(item);
        WinDownloadsQuestion question{
            QStringLiteral("Xóa tập của tài khoản khác?"),
            QStringLiteral("Xóa %1 tập (%2) do tài khoản khác tải trên máy này để lấy lại chỗ trống.")
                .arg(others.size())
                .arg(wd::formatGb(bytes)),
            QStringLiteral("Xóa"), QStringLiteral("Hủy"), true};
        QCoro::Task<bool> asking = container->read(winDownloadsPromptsProvider)->confirm(view(), question);
        // Checked once, before the first deletion. Closing the screen later doesn't stop the loop,
        // which uses only locals.
        if (!co_await std::move(asking) || !self || !self->shown())
            co_return;
        std::shared_ptr<DownloadsService> service = container->read(downloadsServiceProvider);
        // One after another: the store takes one removal at a time.
        for (const OfflineItem& item : others) {
            // An exception leaves the loop: earlier deletions stand and the remaining episodes are
            // not attempted.
            QCoro::Task<> removing = service->deleteLocal(item.id());
            co_await std::move(removing);
        }
    } catch (...) {
        if (self)
            self->logFailure("deleteOthers");
    }
}

QCoro::Task<> WinDownloadsViewState::runChangeFolder() {
    if (!m_held->container || m_held->folderFlowRunning)
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    // Set before the picker opens, so a second press can't start another flow beside it. It is
    // cleared at the end, whatever the outcome.
    m_held->folderFlowRunning = true;
    // The records of all accounts, copied before the picker opens; both the count in the question
    // and the move below work from this copy.
    const QList<OfflineItem> everyone = m_held->items && m_held->items->hasValue() ? m_held->items->value()
                                                                                   : QList<OfflineItem>{};
    try {
        QCoro::Task<std::optional<QString>> picking = container->read(folderPickerProvider)->pick(m_held->folder);
        const std::optional<QString> picked = co_await std::move(picking);
        // No choice in the picker skips everything below, leaving the folder and the current
        // notice as they were.
        if (picked && self && self->shown()) {
            // Clears the notice of an earlier run before this one reports.
            self->setNotice(QString(), false);
            self->setFolderBusy(true);
            QCoro::Task<std::optional<QString>> probing = container->read(folderWritableCheckProvider)(*picked);
            const std::optional<QString> problem = co_await std::move(probing);
            // The check answers with a text to show when the folder can't be used, and with
            // nothing when it can. A problem ends the flow before anything is saved.
            if (problem) {
                if (self)
                    self->setNotice(*problem, true);
            } else {
                // Saved before the question: new downloads go there whatever the answer.
                QCoro::Task<> saving = container->notifier(winDownloadFolderProvider).set(*picked);
                co_await std::move(saving);
                // Not busy while the question is up; the move sets the flag again if it is
                // confirmed.
                if (self)
                    self->setFolderBusy(false);
                QList<OfflineItem> old;
                qint64 bytes = 0;
                for (const OfflineItem& item : everyone) {
                    // Episodes already in the chosen folder aren't counted. With 5 records, 2 of
                    // them there, the question speaks of 3; picking the same folder again leaves
                    // none and skips the question.
                    if (!sameWinDir(item.dirPath, *picked)) {
                        old.append(item);
                        bytes += onDiskBytes(item);
                    }
                }
                const QString savedNotice = QStringLiteral("Tập tải sau sẽ lưu vào thư mục mới.");
                // Nothing to move, or nobody to ask: the saved folder stands and only new
                // downloads use it.
                if (old.isEmpty() || !self || !self->shown()) {
                    if (self)
                        self->setNotice(savedNotice, false);
                } else {
                    WinDownloadsQuestion question{
                        QStringLiteral("Chuyển tập đã tải sang thư mục mới?"),
                        QStringLiteral("Có %1 tập (%2) đang ở thư mục cũ. Tập đang tải sẽ tạm dừng trong lúc chuyển "
                                       "rồi tải tiếp.")
                            .arg(old.size())
                            .arg(wd::formatGb(bytes)),
                        QStringLiteral("Chuyển"), QStringLiteral("Để ở thư mục cũ"), false};
                    QCoro::Task<bool> asking = container->read(winDownloadsPromptsProvider)->confirm(view(), question);
                    const bool move = co_await std::move(asking);
                    if (!move) {
                        if (self)
                            self->setNotice(savedNotice + QStringLiteral(" Tập cũ vẫn ở thư mục cũ."), false);
                    } else if (self) {
                        self->setFolderBusy(true);
                        // Gets the full list, not `old`, so it also receives the episodes that
                        // already lie in the chosen folder.
                        QCoro::Task<MoveReport> moving =
                            container->read(winDownloadsActionsProvider)->moveAll(*picked, everyone);
                        const MoveReport report = co_await std::move(moving);
                        if (self) {
                            // Failed and skipped episodes are reported together: 10 moved, 1
                            // failed and 2 skipped read as 10 moved and 3 not moved. An error in
                            // the report takes precedence over these counts.
                            const int notMoved = report.failed.size() + report.skipped.size();
                            if (report.error)
                                self->setNotice(*report.error, true);
                            else if (notMoved == 0)
                                self->setNotice(
                                    QStringLiteral("Đã chuyển %1 tập sang thư mục mới.").arg(report.moved.size()),
                                    false);
                            else
                                self->setNotice(QStringLiteral("Đã chuyển %1 tập; %2 tập chưa chuyển được, vẫn xem "
                                                               "được ở thư mục cũ.")
                                                    .arg(report.moved.size())
                                                    .arg(notMoved),
                                                true);
                        }
                    }
                }
            }
        }
    } catch (...) {
        if (self)
            self->logFailure("folder");
    }
    // Also reached after a cancelled picker, a rejected folder or an exception, so neither flag
    // can stay set on a live screen.
    if (self) {
        self->m_held->folderFlowRunning = false;
        self->setFolderBusy(false);
    }
}

QCoro::Task<> WinDownloadsViewState::runPlay(QString id) {
    if (!m_held->container || m_held->openingId)
        co_return;
    // Looked up before anything is marked as opening, so an unknown id leaves no trace.
    const std::optional<OfflineItem> pressed = m_held->find(id);
    if (!pressed)
        co_return;
    QPointer<WinDownloadsViewState> self(this);
    ProviderContainer* container = m_held->container;
    m_held->openingId = id;
    emit changed();
    std::shared_ptr<WinOfflineSession> session;
    // Kept for later because C++ doesn't allow co_await inside a catch handler, and the error
    // dialog below has to be awaited.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::shared_ptr<WinOfflineSession>> opening =
            container->read(winDownloadsActionsProvider)->open(*pressed);
        session = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have gone during the open. A session that did open is closed here, since no
    // player will take it over; a failure is dropped without a dialog.
    if (!self || !self->shown()) {
        // Nobody is left to play it.
        if (session)
            session->close();
        co_return;
    }
    // Cleared as soon as the open has finished, before any dialog or playback, so the card doesn't
    // look busy for the whole episode.
    self->m_held->openingId.reset();
    emit self->changed();
    try {
        if (failure) {
            const OpenErrorInfo info = describeOpenError(failure);
            std::shared_ptr<WinDownloadsPrompts> prompts = container->read(winDownloadsPromptsProvider);
            // Only some failures offer to delete the episode, and then it goes after a yes with
            // the screen still open. The others get a plain notice.
            if (info.offerDelete) {
                WinDownloadsQuestion question{info.title, info.message, QStringLiteral("Xóa tập này"),
                                              QStringLiteral("Để sau"), true};
                QCoro::Task<bool> asking = prompts->confirm(view(), question);
                if (co_await std::move(asking) && self && self->shown()) {
                    QCoro::Task<> removing = container->read(winDownloadsActionsProvider)->remove(id);
                    co_await std::move(removing);
                }
            } else {
                QCoro::Task<> showing = prompts->notice(view(), info.message, info.title);
                co_await std::move(showing);
            }
            co_return;
        }
        // Read again because the record may have changed during the open; the pressed copy serves
        // if it is no longer listed.
        const OfflineItem item = self->m_held->find(id).value_or(*pressed);
        WinOfflinePlayerLauncher launch = container->read(winOfflinePlayerLauncherProvider);
        std::shared_ptr<WinDownloadsActions> actions = container->read(winDownloadsActionsProvider);
        // Captures the actions and the id, not this object, so positions can still be saved after
        // the screen is gone. Each save runs detached and the player doesn't wait for it.
        WinOfflinePositionSink onPosition = [actions, id](double position, double duration) {
            spawnDetached(actions->savePosition(id, position, duration));
        };
        std::shared_ptr<WinOfflineSession> handed = session;
        // Emptied before the launch, so the catch below doesn't close a session that has already
        // been handed to the player. Until here, a throw does close it.
        session.reset();
        QCoro::Task<> playing = launch(view(), item, handed, onPosition);
        co_await std::move(playing);
    } catch (...) {
        if (session)
            session->close();
        if (self)
            self->logFailure("play");
    }
}

// ------------------------------------------------------------------ what the view shows

QString WinDownloadsViewState::bodyView() const {
    if (!m_held->items)
        return QStringLiteral("loading");
    // Tested before the error, so a failed refresh that still has its old value keeps showing the
    // list.
    if (m_held->items->hasValue())
        return QStringLiteral("content");
    // An error that is being retried counts as loading; the error page shows only once the load
    // has settled.
    return m_held->items->hasError() && !m_held->items->isLoading() ? QStringLiteral("error")
                                                                    : QStringLiteral("loading");
}

QString WinDownloadsViewState::bulkLabel() const {
    const auto any = [this](auto test) { return std::any_of(m_held->mine.begin(), m_held->mine.end(), test); };
    // Active records come first: with one downloading and three paused, the button offers to pause
    // everything. Failed records alone give no label.
    if (any([](const OfflineItem& i) { return wd::isActive(i); }))
        return QStringLiteral("Tạm dừng tất cả");
    if (any([](const OfflineItem& i) { return i.status == OfflineStatus::paused; }))
        return QStringLiteral("Tiếp tục tất cả");
    return {};
}

bool WinDownloadsViewState::bulkBusy() const {
    return m_held->bulkBusy;
}
bool WinDownloadsViewState::folderBusy() const {
    return m_held->folderBusy;
}
QString WinDownloadsViewState::noticeText() const {
    return m_held->noticeText;
}
bool WinDownloadsViewState::noticeIsError() const {
    return m_held->noticeIsError;
}
bool WinDownloadsViewState::mineEmpty() const {
    return m_held->mine.isEmpty();
}
QString WinDownloadsViewState::openingId() const {
    return m_held->openingId.value_or(QString());
}

QVariantList WinDownloadsViewState::queueRows() const {
    QVariantList rows;
    rows.reserve(m_held->queueBase.size());
    // Until the first answer about the wait arrives, the rows are written as if there were none.
    const QueueWait wait = m_held->wait.value_or(QueueWait::none);
    for (const auto& [item, base] : m_held->queueBase) {
        // Stays empty for a record without a progress entry; its row is then worked out from the
        // record alone.
        std::optional<DownloadProgress> progress;
        if (const auto it = m_held->progress.constFind(item.id()); it != m_held->progress.constEnd())
            progress = *it;
        // Kept within 0..1 for the bar and the percentage. The latter is rounded, so 0.404 reads
        // "40%" and 0.996 already reads "100%".
        const double fraction = std::clamp(wd::queueFraction(item, progress), 0.0, 1.0);
        QVariantMap row = base;
        row.insert(QStringLiteral("fraction"), fraction);
        row.insert(QStringLiteral("percent"), QString::number(qRound(fraction * 100)) + u'%');
        row.insert(QStringLiteral("meta"), wd::queueMeta(item, progress, item.status == OfflineStatus::downloading, wait));
        rows.append(row);
    }
    return rows;
}

QVariantList WinDownloadsViewState::doneCards() const {
    QVariantList cards;
    // Uses the same test as the queue in rebuild(), inverted, so each own record appears in
    // exactly one of the two lists.
    for (const OfflineItem& item : m_held->mine) {
        if (wd::isQueueItem(item))
            continue;
        const QString id = item.id();
        const QString title = wd::itemTitle(item);
        cards.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("done-") + id},
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("image"), wd::itemImage(item).value_or(QString())},
            {QStringLiteral("meta"), wd::doneMeta(item)},
            {QStringLiteral("opening"), m_held->openingId == id},
            {QStringLiteral("playLabel"), QStringLiteral("Xem ") + title},
            {QStringLiteral("deleteLabel"), QStringLiteral("Xóa ") + title},
        });
    }
    return cards;
}

QString WinDownloadsViewState::othersText() const {
    if (m_held->others.isEmpty())
        return {};
    // Added up on each call from the current list; an empty list returns no text at all, rather
    // than one about 0 episodes.
    qint64 bytes = 0;
    for (const OfflineItem& item : m_held->others)
        bytes += onDiskBytes(item);
    return QStringLiteral("Có %1 tập của tài khoản khác trên máy (%2). Chỉ tài khoản đó xem được.")
        .arg(m_held->others.size())
        .arg(wd::formatGb(bytes));
}

QString WinDownloadsViewState::statsTotal() const {
    return wd::formatGb(wd::computeStats(m_held->mine).totalBytes);
}

QString WinDownloadsViewState::statsSubline() const {
    const wd::DownloadStats stats = wd::computeStats(m_held->mine);
    // The drive comes from the watched folder, so it can be named before any folder has been
    // chosen. The free space is passed on only once the disk has answered.
    const std::optional<QString> drive = m_held->diskFolder ? driveOf(*m_held->diskFolder) : std::nullopt;
    const std::optional<qint64> free = m_held->disk ? std::optional<qint64>(m_held->disk->free) : std::nullopt;
    return wd::statsSubline(stats.count, drive, free);
}

QString WinDownloadsViewState::folderPath() const {
    // Only the chosen folder: empty without one, even while watchDisk() uses a record's directory
    // for the free space.
    return m_held->folder.value_or(QString());
}

QString WinDownloadsViewState::folderButtonLabel() const {
    return m_held->folder ? QStringLiteral("Đổi thư mục") : QStringLiteral("Chọn thư mục");
}

}  // namespace kx

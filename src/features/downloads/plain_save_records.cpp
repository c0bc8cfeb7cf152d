/*
 * Turns each plain download that newly reaches done into one write of a completed item to the
 * offline store. The recorder checks every published state map against the ids it has already seen
 * done and starts a detached coroutine for each new one. That coroutine looks up the metadata left
 * by expect() under the episode id, so expect() has to run before the save finishes. A counter and
 * a shared completion tie the detached writes to settled().
 */
#include "features/downloads/plain_save_records.h"

#include "core/external_player/plain_download.h"
#include "core/external_player/plain_download_text.h"
#include "core/offline/offline_store.h"
#include "core/offline/win_paths.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/win_download_folder.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/await_settled.h"
#include "platform/provider/provider_container.h"

#include <QFileInfo>

namespace kx {

OfflineItem plainSaveRecord(const QString& episodeId, const std::optional<OfflineMeta>& meta, const QString& path,
                            qint64 size, const QDateTime& now) {
    const QFileInfo file(path);
    OfflineItem item;
    item.episodeId = episodeId;
    item.sourceId = plainSaveSourceId;
    item.dirPath = normalizeWinDir(file.absolutePath());
    item.fileName = file.fileName();
    item.createdAt = now.toUTC();
    item.completedAt = now.toUTC();
    item.status = OfflineStatus::completed;
    if (meta) {
        item.meta = *meta;
    } else {
        // Only the last suffix is cut: "Show.E01.mkv" gives the title "Show.E01".
        item.meta.insert(QStringLiteral("episodeTitle"), file.completeBaseName());
    }
    item.sizeBytes = size;
    item.downloadedBytes = size;
    return item;
}

// A folder setting that is still loading, failed, unset or empty leads to the default directory,
// so a call made before the setting has loaded misses the user's choice; folderKnown() waits for
// that.
QString desktopPlainDirectory(ProviderContainer& container) {
    const AsyncValue<std::optional<QString>> chosen = container.read(winDownloadFolderProvider);
    if (chosen.hasValue() && chosen.value() && !chosen.value()->isEmpty())
        return *chosen.value();
    return defaultPlainDirectory();
}

PlainSaveRecorder::PlainSaveRecorder(ProviderContainer& container, std::shared_ptr<PlainDownloadController> downloads)
    : m_container(container), m_downloads(std::move(downloads)) {
    // Downloads already done at construction count as seen, so the first signal does not record
    // them again.
    for (auto it = m_downloads->states().cbegin(); it != m_downloads->states().cend(); ++it) {
        if (it->status == PlainDownloadStatus::done)
            m_done.insert(it.key());
    }
    // The recorder is not a QObject; m_context as the receiver ends the connection when the
    // recorder is destroyed, which keeps the captured pointer valid.
    QObject::connect(m_downloads.get(), &PlainDownloadController::statesChanged, &m_context, [this] { onStates(); });
}

PlainSaveRecorder::~PlainSaveRecorder() = default;

// A later call for the same episode replaces its metadata, and entries stay after a save, so
// saving again reuses them. Signed out, the user id is empty.
void PlainSaveRecorder::expect(const MovieDetail& title, const QList<Episode>& episodes) {
    const std::optional<DownloadsUser> user = m_container.read(downloadsUserProvider);
    const QString userId = user ? user->userId : QString();
    for (const Episode& episode : episodes)
        m_expected.insert(episode.id, DownloadsService::buildMeta(episode, title, EpisodeSource{}, userId, QString()));
}

QCoro::Task<> PlainSaveRecorder::folderKnown() {
    // Holds the recorder alive across the wait; it must therefore already be owned by a
    // shared_ptr.
    std::shared_ptr<PlainSaveRecorder> self = shared_from_this();
    QCoro::Task<AsyncValue<std::optional<QString>>> reading = awaitSettled(self->m_container, winDownloadFolderProvider);
    co_await std::move(reading);
}

QCoro::Task<> PlainSaveRecorder::settled() {
    if (m_writing == 0 || !m_idle)
        co_return;
    // The local copy matters because onStates() replaces m_idle when a new batch starts; this
    // caller keeps waiting for the batch it saw.
    const std::shared_ptr<Completion> idle = m_idle;
    co_await *idle;
}

void PlainSaveRecorder::onStates() {
    const PlainDownloadStates& states = m_downloads->states();
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const bool done = it->status == PlainDownloadStatus::done;
        if (!done) {
            // Forgetting the id lets a repeated save of the episode be recorded when it reaches
            // done again.
            m_done.remove(it.key());
            continue;
        }
        // A done state without a path is not marked, so a later one that carries the path is still
        // recorded.
        if (m_done.contains(it.key()) || !it->path)
            continue;
        m_done.insert(it.key());
        // The completion must exist before the write starts, since the write may finish at once.
        // With two overlapping writes the count goes 0, 1, 2, 1, 0: the first creates the
        // completion and the last completes it.
        if (m_writing++ == 0)
            m_idle = Completion::make();
        spawnDetached(record(shared_from_this(), it.key(), *it->path));
    }
}

QCoro::Task<> PlainSaveRecorder::record(std::shared_ptr<PlainSaveRecorder> self, QString episodeId, QString path) {
    try {
        const auto expected = self->m_expected.constFind(episodeId);
        std::optional<OfflineMeta> meta;
        if (expected != self->m_expected.constEnd())
            meta = *expected;
        const OfflineItem item =
            plainSaveRecord(episodeId, meta, path, QFileInfo(path).size(), QDateTime::currentDateTimeUtc());
        std::shared_ptr<OfflineStore> store = self->m_container.read(offlineStoreProvider);
        QCoro::Task<> storing = store->put(item);
        co_await std::move(storing);
        // Without a folder of the user's own the save used the app's: that is the folder
        // the downloads screen shows and changes from now on.
        QCoro::Task<AsyncValue<std::optional<QString>>> reading =
            awaitSettled(self->m_container, winDownloadFolderProvider);
        const AsyncValue<std::optional<QString>> folder = co_await std::move(reading);
        // Only a setting that was read and holds no folder is filled in; a failed read leaves it
        // alone.
        if (folder.hasValue() && !folder.value()) {
            QCoro::Task<> choosing = self->m_container.notifier(winDownloadFolderProvider).set(item.dirPath);
            co_await std::move(choosing);
        }
    } catch (...) {
        logThrottled(QStringLiteral("downloads.plain.record"),
                     QStringLiteral("Tải xuống: không ghi được tập đã lưu vào danh sách đã tải"));
    }
    // Placed after the catch so that a failed write also counts down; otherwise settled() would
    // wait forever.
    if (--self->m_writing == 0 && self->m_idle)
        self->m_idle->complete();
}

const Provider<std::shared_ptr<PlainSaveRecorder>> plainSaveRecorderProvider(
    "plainSaveRecorderProvider", [](Ref& ref) {
        // The folder is read when a file starts: keep it loaded from now on.
        ref.listen(winDownloadFolderProvider, [](const AsyncValue<std::optional<QString>>&) {});
        return std::make_shared<PlainSaveRecorder>(ref.container(), ref.read(plainDownloadProvider));
    });

Override desktopPlainDirectoryOverride() {
    return plainDirectoryProvider.overrideWith([](Ref& ref) {
        // The container is captured, not the ref, and the folder is worked out at each call, so a
        // folder chosen later applies to the next save.
        ProviderContainer* container = &ref.container();
        return std::function<QString()>([container] { return desktopPlainDirectory(*container); });
    });
}

}  // namespace kx

/*
 * Carries one offline record from a link request to a finished video with its subtitles, or
 * refreshes the subtitles of a finished one. run() drives transfer(), which requests the missing
 * bytes until the expected size is reached, then complete(), which checks, renames and records the
 * file. Body pieces gather in a batch; flushBatch starts its write and leaves it running in
 * pendingWrite, so that write must be settled before the writer is reopened, finished or closed.
 * Failures travel as exceptions up to run(), which turns the known kinds into a stored status and
 * an outcome.
 */
#include "core/offline/download_task.h"

#include "core/network/api_exception.h"
#include "core/offline/download_file_writer.h"
#include "core/offline/download_rules.h"
#include "core/offline/download_url_info.h"
#include "core/offline/file_system_error.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/response_stream.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace kx {

namespace {

// How a run ends early; neither leaves the task.
struct DownloadTaskFailure {
    DownloadOutcome outcome;
    // Code and message end up in the record's error fields through finishWith. Two of the codes
    // also make run() set the stored byte count back to zero.
    QString code;
    QString message;
};
// Thrown once a stop was asked for. run() answers stopped and stores no new status, so the one who
// stopped the task has to write it.
struct DownloadTaskStop {};

const QString downloadTaskNetworkCode = QStringLiteral("NETWORK");
const QString downloadTaskLostMessage = QStringLiteral("Mất kết nối khi tải.");
const QString downloadTaskBadResponseCode = QStringLiteral("BAD_RESPONSE");
const QString downloadTaskUrlRejectedCode = QStringLiteral("URL_REJECTED");
const QString downloadTaskChecksumCode = QStringLiteral("CHECKSUM_MISMATCH");
const QString downloadTaskNoSpaceCode = QStringLiteral("NO_SPACE");

// A unique part of a new video name, so two downloads of one title never share a file.
QString downloadTaskToken() {
    // Pads 64 random bits to 16 hex digits, so the token has a fixed length.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// A removal that fails goes unreported; callers that need the name free find out from the rename
// that follows.
void downloadTaskDeleteQuiet(const QString& path) {
    if (QFile::exists(path))
        QFile::remove(path);
}

// The C call leaves its reason in errno, which the error carries to run(), where a full disk is
// told from other storage faults.
void downloadTaskRename(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw FileSystemError(QStringLiteral("rename"), from, errno);
}

bool downloadTaskIsNoSpace(const FileSystemError& error) {
    // EDQUOT (a full quota) is a full disk for the user as well; 39 and 112 are other
    // errors on this system.
    return error.osError() == ENOSPC || error.osError() == EDQUOT;
}

// During a refresh the path ends in the temporary suffix while the name is already the final one.
struct DownloadTaskSubtitle {
    QString name;
    QString sha256;
    QString path;  // where it was written
};

// The record keeps the main subtitle, and the split pair only when both halves arrived.
void downloadTaskNoteSubtitles(OfflineItem::Changes& changes, const std::optional<DownloadTaskSubtitle>& main,
                               const std::optional<DownloadTaskSubtitle>& dialog,
                               const std::optional<DownloadTaskSubtitle>& info) {
    // A subtitle that did not arrive sets nothing in the changes, so a failed fetch does not
    // announce an empty file name.
    if (main) {
        changes.subtitleFileName = main->name;
        changes.subtitleSha256 = main->sha256;
    }
    if (dialog && info) {
        changes.dialogSubtitleFileName = dialog->name;
        changes.dialogSubtitleSha256 = dialog->sha256;
        changes.infoSubtitleFileName = info->name;
        changes.infoSubtitleSha256 = info->sha256;
    }
}

// The default behind m_delay, through which the pauses between failed tries go.
QCoro::Task<> downloadTaskSleep(std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
}

}  // namespace

QString toString(DownloadOutcome outcome) {
    switch (outcome) {
    case DownloadOutcome::completed:
        return QStringLiteral("completed");
    case DownloadOutcome::stopped:
        return QStringLiteral("stopped");
    case DownloadOutcome::retryLater:
        return QStringLiteral("retryLater");
    case DownloadOutcome::paused:
        return QStringLiteral("paused");
    case DownloadOutcome::failed:
        return QStringLiteral("failed");
    }
    return {};
}

// What one run or refresh keeps while it works.
struct DownloadTask::State {
    explicit State(DownloadTask& owner) : task(owner) {}

    // The task must outlive the run, because the steps reach its store, client and callbacks
    // through this reference after each wait.
    DownloadTask& task;
    OfflineItem item;
    DownloadUrlInfo link;
    QString fileName;
    // Bytes handed to the writer, counted from the start of the file. The pieces still in the
    // batch are not included, and the disk may be behind.
    qint64 received = 0;
    // Zero while the size is unknown; an answer's headers or the end of the body can fill it in.
    qint64 expected = 0;
    // The pieces that arrived since the last batch went to the writer, kept as they came:
    // joining them would cost the UI loop a copy and fresh memory for every batch.
    QList<QByteArray> batch;
    qint64 batchSize = 0;
    // The value of received when a sync was last asked for, not what the disk confirmed.
    qint64 lastPersisted = 0;
    QDateTime lastPersistAt;
    DownloadSpeed speed;
    // True from the start of an open until the file is finished; persistQuiet does nothing outside
    // that time.
    bool opened = false;
    std::unique_ptr<DownloadFileWriter> writer;
    // The batch the writer is still taking: the next batch arrives meanwhile.
    std::optional<QCoro::Task<>> pendingWrite;

    // The flag is shared with the task, so stop() is seen here at the next check.
    bool stopped() const { return *task.m_stopped; }
    void checkStop() const {
        if (stopped())
            throw DownloadTaskStop{};
    }

    // The local pointer keeps the store alive while this coroutine waits.
    QCoro::Task<std::optional<OfflineItem>> update(OfflineStore::Change change) {
        std::shared_ptr<OfflineStore> store = task.m_store;
        QCoro::Task<std::optional<OfflineItem>> updating = store->update(task.m_id, std::move(change));
        co_return co_await std::move(updating);
    }
    QCoro::Task<std::optional<OfflineItem>> updateWith(OfflineItem::Changes changes) {
        // Builds the new record from the one the store passes in, not from item, which may be out
        // of date after a wait.
        OfflineStore::Change change = [changes](const OfflineItem& current) { return current.copyWith(changes); };
        QCoro::Task<std::optional<OfflineItem>> updating = update(std::move(change));
        co_return co_await std::move(updating);
    }

    // Replaces the whole link. On a renewal inside the loop, expected keeps its value until the
    // headers of an answer say otherwise.
    QCoro::Task<> downloadUrl() {
        std::shared_ptr<OfflineApi> api = task.m_api;
        QCoro::Task<DownloadUrlInfo> asking = api->downloadUrl(item.episodeId, item.sourceId);
        link = co_await std::move(asking);
    }

    void report(double bytesPerSecond) {
        if (task.m_onProgress)
            task.m_onProgress(DownloadProgress{task.m_id, received, expected, bytesPerSecond});
    }

    // Dereferences without a check: transfer() puts a file name in the record before the first
    // openWriter call.
    QString partPath() const { return *item.partPath(); }

    // Waits for the batch in flight, if there is one. A write that failed throws here, so its
    // error surfaces at the next flush, reopen or finish rather than when it happened.
    QCoro::Task<> settleWrite() {
        if (!pendingWrite)
            co_return;
        QCoro::Task<> writing = std::move(*pendingWrite);
        // Emptied before the wait, so a write that throws is not awaited a second time by
        // persistQuiet.
        pendingWrite.reset();
        co_await std::move(writing);
    }

    // Starts the partial file at the given offset with a new writer. The old one is settled and
    // closed first, because a batch in flight still uses it.
    QCoro::Task<> openWriter(qint64 offset) {
        QCoro::Task<> settling = settleWrite();
        co_await std::move(settling);
        if (writer)
            writer->close();
        writer = task.m_writerFactory();
        // The last argument asks for a hash only when the link has one for complete() to compare
        // with.
        QCoro::Task<qint64> opening = writer->open(partPath(), offset, link.sha256.has_value());
        // Set before the wait, so a failed open still goes through persistQuiet, which swallows
        // whatever the flush throws.
        opened = true;
        // Takes the offset the writer answers, not the one asked for, so the next range request
        // starts where the file really ends.
        received = co_await std::move(opening);
    }

    QCoro::Task<> checkFreeSpace(qint64 needed) {
        // An unknown size gives zero or less here and skips the check, as does a partial file that
        // is already full.
        if (needed <= 0)
            co_return;
        std::shared_ptr<FreeSpaceProvider> source = task.m_freeSpace;
        if (!source)
            co_return;
        const QString folder = item.dirPath;
        QCoro::Task<std::optional<qint64>> asking = source->freeBytes(folder);
        const std::optional<qint64> free = co_await std::move(asking);
        // No answer from the provider lets the run go on; a disk that fills up later is caught as
        // a FileSystemError.
        if (free && *free < needed + freeSpaceReserve)
            throw DownloadTaskFailure{DownloadOutcome::paused, downloadTaskNoSpaceCode,
                                      QStringLiteral("Không đủ chỗ trống để tải tập này. Hãy xóa bớt tập đã xem hoặc đổi nơi lưu.")};
    }

    bool writerBusy() const { return pendingWrite && !pendingWrite->isReady(); }

    // Hands the batch to the writer once it has taken the previous one; the body goes on
    // arriving meanwhile.
    QCoro::Task<> flushBatch() {
        if (batch.isEmpty())
            co_return;
        // The wait comes before the batch is taken: one write at most is in flight, and if the
        // previous one failed, this batch is not yet counted in received.
        QCoro::Task<> settling = settleWrite();
        co_await std::move(settling);
        QList<QByteArray> pieces = std::exchange(batch, QList<QByteArray>());
        const qint64 size = std::exchange(batchSize, 0);
        // Counted when handed over, before the bytes are on disk. What the record stores comes
        // from the writer's own flush count instead.
        received += size;
        speed.add(size);
        report(speed.bytesPerSec());
        const QDateTime now = task.m_clock();
        // Enough bytes or enough time is sufficient, so a slow transfer is saved regularly and a
        // fast one is not synced for each batch.
        const bool persist =
            received - lastPersisted >= persistStepBytes || lastPersistAt.msecsTo(now) >= persistIntervalMs;
        if (persist) {
            lastPersisted = received;
            lastPersistAt = now;
        }
        // Not awaited: the task starts at once and runs while the next pieces arrive. Its
        // arguments are passed by value because it outlives this call and expected may change
        // meanwhile.
        pendingWrite.emplace(writeBatch(std::move(pieces), persist, expected));
    }

    // Writes one batch and, when due, syncs the file and stores the count the sync
    // confirmed, never more.
    QCoro::Task<> writeBatch(QList<QByteArray> pieces, bool persist, qint64 size) {
        QCoro::Task<> writing = writer->writePieces(std::move(pieces));
        co_await std::move(writing);
        if (!persist)
            co_return;
        QCoro::Task<qint64> flushing = writer->flush();
        // Flushed only after the write has ended, so the count covers this batch.
        const qint64 flushed = co_await std::move(flushing);
        OfflineItem::Changes changes;
        changes.downloadedBytes = flushed;
        changes.sizeBytes = size;
        QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
        co_await std::move(saving);
    }

    // Never fails a run; the record keeps the last count the disk confirmed.
    QCoro::Task<> persistQuiet() {
        // Nothing to save before a file was opened or once complete() has finished it.
        if (!opened || !writer)
            co_return;
        try {
            QCoro::Task<> settling = settleWrite();
            co_await std::move(settling);
        } catch (...) {
        }
        // A separate try, so a failed batch does not stop the bytes that did reach the file from
        // being recorded.
        try {
            QCoro::Task<qint64> flushing = writer->flush();
            const qint64 flushed = co_await std::move(flushing);
            OfflineItem::Changes changes;
            // After a failed write received is ahead of the disk, so the smaller count is stored
            // and the next run resumes from bytes that exist.
            changes.downloadedBytes = std::min(flushed, received);
            QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
            co_await std::move(saving);
        } catch (...) {
        }
    }

    // Stores the status that belongs to the outcome and hands the outcome back. A retry later
    // becomes queued, so the record can be picked up again. Anything but retryLater and paused is
    // stored as failed; callers do not pass completed or stopped.
    QCoro::Task<DownloadOutcome> finishWith(DownloadOutcome outcome, QString code, QString message) {
        OfflineItem::Changes changes;
        changes.status = outcome == DownloadOutcome::retryLater ? OfflineStatus::queued
                         : outcome == DownloadOutcome::paused   ? OfflineStatus::paused
                                                                : OfflineStatus::failed;
        changes.errorCode = code;
        changes.errorMessage = message;
        QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
        co_await std::move(saving);
        co_return outcome;
    }

    QCoro::Task<> wait(int tries) {
        // Grows in equal steps: one unit before the second try, two before the third.
        const std::chrono::milliseconds delay(tries * retryDelayUnitMs);
        QCoro::Task<> waiting = task.m_delay(delay);
        co_await std::move(waiting);
    }

    // A failed try: ends the run after too many in a row, else waits longer each time.
    QCoro::Task<> failedTry(int& tries, const QString& message) {
        // With a limit of n, the first n failures in a row wait and the next one ends the run as
        // retryLater.
        if (tries + 1 > maxRetries)
            throw DownloadTaskFailure{DownloadOutcome::retryLater, downloadTaskNetworkCode, message};
        QCoro::Task<> waiting = wait(tries + 1);
        co_await std::move(waiting);
        ++tries;
    }

    http::RequestOptions getRequest(const QUrl& url) const {
        http::RequestOptions request = task.m_client->prepare("GET", url.toString(QUrl::FullyEncoded));
        // Ties the request to stop(), which cancels this token and so ends a wait on the network.
        request.cancelToken = task.m_cancel;
        // Accepts each status as an answer, so transfer() can treat 403, 410 and 416 differently
        // from a lost connection.
        request.validateStatus = [](int) { return true; };
        return request;
    }

    QCoro::Task<DownloadOutcome> transfer();
    QCoro::Task<> complete();
    QCoro::Task<std::optional<DownloadTaskSubtitle>> downloadSubtitle(QUrl url, QString kind, QString tempSuffix);
    QCoro::Task<DownloadOutcome> run();
    QCoro::Task<bool> refreshSubtitle();
};

DownloadTask::DownloadTask(QString id, std::shared_ptr<OfflineStore> store, std::shared_ptr<OfflineApi> api,
                           std::shared_ptr<http::HttpClient> client, std::shared_ptr<FreeSpaceProvider> freeSpace,
                           ProgressCallback onProgress)
    : m_id(std::move(id)),
      m_store(std::move(store)),
      m_api(std::move(api)),
      m_client(std::move(client)),
      m_freeSpace(std::move(freeSpace)),
      m_onProgress(std::move(onProgress)),
      m_writerFactory([] { return std::make_unique<DownloadFileWriter>(); }),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }),
      m_delay(&downloadTaskSleep),
      m_stopped(std::make_shared<bool>(false)) {}

DownloadTask::~DownloadTask() = default;

// Asks the run to end without waiting for it. The flag is set before the cancel, so a wait that
// the cancel ends already finds stopped() true and is not taken for a lost connection.
void DownloadTask::stop() {
    *m_stopped = true;
    if (!m_cancel.isCancelled())
        m_cancel.cancel(QStringLiteral("stop"));
}

QCoro::Task<DownloadOutcome> DownloadTask::run() {
    // The state lives in this coroutine until the inner one has ended, which keeps valid the
    // references that its steps and the pending write hold. Each run starts with a fresh state.
    auto state = std::make_unique<State>(*this);
    QCoro::Task<DownloadOutcome> running = state->run();
    co_return co_await std::move(running);
}

QCoro::Task<bool> DownloadTask::refreshSubtitle() {
    auto state = std::make_unique<State>(*this);
    QCoro::Task<bool> refreshing = state->refreshSubtitle();
    co_return co_await std::move(refreshing);
}

QCoro::Task<DownloadOutcome> DownloadTask::State::run() {
    std::shared_ptr<OfflineStore> store = task.m_store;
    QCoro::Task<std::optional<OfflineItem>> reading = store->get(task.m_id);
    const std::optional<OfflineItem> first = co_await std::move(reading);
    // The record is gone, so there is nowhere to store a status or an error.
    if (!first)
        co_return DownloadOutcome::failed;
    item = *first;
    {
        OfflineItem::Changes changes;
        changes.status = OfflineStatus::downloading;
        // Removes the error of an earlier run, which would otherwise stay beside the downloading
        // status.
        changes.clearError = true;
        QCoro::Task<std::optional<OfflineItem>> starting = updateWith(changes);
        if (const std::optional<OfflineItem> started = co_await std::move(starting))
            item = *started;
    }
    // The starting point for resuming; transfer() sets it to zero if the partial file belongs to
    // another version of the video.
    received = item.downloadedBytes;

    // C++ does not allow co_await inside a catch handler, and most endings must wait for the
    // store. The handlers therefore only note what happened, and the code below acts on it.
    std::optional<DownloadTaskFailure> failure;
    std::optional<ApiException> apiError;
    std::optional<FileSystemError> fileError;
    bool stoppedOut = false;
    std::exception_ptr unexpected;
    try {
        QCoro::Task<DownloadOutcome> transferring = transfer();
        const DownloadOutcome outcome = co_await std::move(transferring);
        if (writer)
            writer->close();
        co_return outcome;
    } catch (const DownloadTaskStop&) {
        stoppedOut = true;
    } catch (const DownloadTaskFailure& error) {
        failure = error;
    } catch (const ApiException& error) {
        apiError = error;
    } catch (const FileSystemError& error) {
        fileError = error;
    } catch (...) {
        unexpected = std::current_exception();
    }
    // An error of no known kind goes on to the caller. The record keeps its downloading status,
    // which the caller then has to replace.
    if (unexpected) {
        // A batch still being written refers to this state: it ends before the state does.
        try {
            QCoro::Task<> settling = settleWrite();
            co_await std::move(settling);
        } catch (...) {
        }
        if (writer)
            writer->close();
        std::rethrow_exception(unexpected);
    }

    // The partial file is corrupt or gone, so resuming from the stored count would be wrong. Zero
    // is stored and persistQuiet is skipped, which makes the next run start from the first byte.
    if (failure && (failure->code == downloadTaskChecksumCode || failure->code == downloadFileMissingCode)) {
        if (writer)
            writer->close();
        OfflineItem::Changes changes;
        changes.downloadedBytes = 0;
        QCoro::Task<std::optional<OfflineItem>> clearing = updateWith(changes);
        co_await std::move(clearing);
        QCoro::Task<DownloadOutcome> ending = finishWith(failure->outcome, failure->code, failure->message);
        co_return co_await std::move(ending);
    }

    // In the remaining cases the partial file is still good for resuming. This comes before the
    // close, because the flush needs an open writer.
    QCoro::Task<> persisting = persistQuiet();
    co_await std::move(persisting);
    if (writer)
        writer->close();

    // An API error during a stop is taken as the stop itself, since the cancel may have caused it;
    // the record gets no error from it.
    if (stoppedOut || (apiError && stopped()))
        co_return DownloadOutcome::stopped;
    if (apiError) {
        // Faults that may pass by themselves queue the record again: no network, a 503, a rate
        // limit. A 404 is a final failure. An error without a status counts as 0 and is judged by
        // the other two tests.
        const bool later = apiError->isNetwork() || apiError->statusCode().value_or(0) >= 500
                           || apiError->code() == QStringLiteral("RATE_LIMITED");
        QCoro::Task<DownloadOutcome> ending = finishWith(later ? DownloadOutcome::retryLater : DownloadOutcome::failed,
                                                         apiError->code(), apiError->message());
        co_return co_await std::move(ending);
    }
    if (fileError) {
        // Storage faults pause the record instead of queueing it, since another try would meet the
        // same disk until somebody acts.
        const bool noSpace = downloadTaskIsNoSpace(*fileError);
        QCoro::Task<DownloadOutcome> ending = finishWith(
            DownloadOutcome::paused, noSpace ? downloadTaskNoSpaceCode : QStringLiteral("STORAGE_UNAVAILABLE"),
            noSpace ? QStringLiteral("Nơi lưu đã hết chỗ. Đã tạm dừng tải.")
                    : QStringLiteral("Không ghi được vào nơi lưu (thẻ nhớ hoặc ổ USB đã rút?). Đã tạm dừng tải."));
        co_return co_await std::move(ending);
    }
    // The other endings have returned or thrown by now, so failure is set.
    QCoro::Task<DownloadOutcome> ending = finishWith(failure->outcome, failure->code, failure->message);
    co_return co_await std::move(ending);
}

// Fetches the video from wherever the partial file ends. Each turn of the loop makes one request
// or renews the link, then decides again from received and expected, so dropped connections,
// expired links and short answers share one way back.
QCoro::Task<DownloadOutcome> DownloadTask::State::transfer() {
    checkStop();
    QCoro::Task<> asking = downloadUrl();
    co_await std::move(asking);

    std::shared_ptr<OfflineStore> store = task.m_store;
    // The record may have changed or been deleted while the link was asked for, so it is read
    // again before anything is named or written.
    QCoro::Task<std::optional<OfflineItem>> rereading = store->get(task.m_id);
    const std::optional<OfflineItem> again = co_await std::move(rereading);
    if (!again)
        throw std::runtime_error("the download record went away during its run");
    item = *again;

    // A stored name is kept so that a resumed run finds its partial file. A new one joins stem,
    // token and extension, as in "Phim-1.00000000000000ff.mkv".
    fileName = item.fileName.value_or(downloadFileStem(link.fileName) + QLatin1Char('.') + downloadTaskToken()
                                      + QStringLiteral(".mkv"));
    // Known hashes or known sizes that differ mean the partial file belongs to another video file:
    // a stored size of 1000 against a link with 1200 starts from zero. A value missing on either
    // side is no mismatch.
    if ((item.sha256 && link.sha256 && *item.sha256 != *link.sha256)
        || (item.sizeBytes >= 1 && link.sizeBytes >= 1 && item.sizeBytes != link.sizeBytes))
        received = 0;
    expected = link.sizeBytes;
    {
        OfflineItem::Changes changes;
        changes.fileName = fileName;
        changes.sizeBytes = expected;
        changes.sha256 = link.sha256;
        // A link without a hash must erase the stored one, which a later run would otherwise
        // compare with its own link.
        changes.clearSha256 = !link.sha256.has_value();
        changes.downloadedBytes = received;
        QCoro::Task<std::optional<OfflineItem>> naming = updateWith(changes);
        // If the store answers no record, the changes go into the local copy, so the paths below
        // still have a file name.
        if (const std::optional<OfflineItem> named = co_await std::move(naming))
            item = *named;
        else
            item = item.copyWith(changes);
    }
    // Asks for room for the missing bytes alone: 400 of 1000 present leaves 600 plus the reserve.
    QCoro::Task<> checking = checkFreeSpace(expected - received);
    co_await std::move(checking);
    checkStop();

    // Also succeeds when the folder already exists, so resumed runs pass through here too.
    if (!QDir().mkpath(item.dirPath))
        throw FileSystemError(QStringLiteral("mkdir"), item.dirPath, errno);
    QCoro::Task<> opening = openWriter(received);
    co_await std::move(opening);
    // Shows the resumed count before the first batch arrives.
    report(0);
    lastPersisted = received;
    lastPersistAt = task.m_clock();
    speed = DownloadSpeed();

    // Both count in a row. Body bytes set tries back to zero, even if the connection broke
    // afterwards; refreshes goes back only after an answer that delivered bytes and ended without
    // a read error.
    int tries = 0;
    int refreshes = 0;
    while (true) {
        checkStop();
        // An unknown size does not end the loop here. A partial file that is already full goes
        // straight to complete() without a request.
        if (expected > 0 && received >= expected)
            break;
        // Renews a little before the real expiry, so a link does not run out just after the
        // request is sent. The new link is tested again at the top, and a service that keeps
        // handing out expired ones reaches the limit.
        if (!(task.m_clock() < link.expiresAt.addSecs(-linkExpiryMarginSecs))) {
            if (refreshes + 1 > maxLinkRefreshes)
                throw DownloadTaskFailure{DownloadOutcome::failed, downloadTaskUrlRejectedCode,
                                          QStringLiteral("Link tải hết hạn liên tục.")};
            QCoro::Task<> renewing = downloadUrl();
            co_await std::move(renewing);
            ++refreshes;
            continue;
        }

        http::RequestOptions request = getRequest(link.url);
        // With 400 bytes present this asks for "bytes=400-", the first missing byte, as offsets
        // count from zero. A fresh file sends no range and expects the whole body.
        if (received > 0)
            request.headers.set(QStringLiteral("range"), QStringLiteral("bytes=%1-").arg(received));
        std::unique_ptr<http::ResponseStream> stream;
        bool requestFailed = false;
        bool requestCancelled = false;
        try {
            QCoro::Task<std::unique_ptr<http::ResponseStream>> sending =
                http::openStream(*task.m_client, std::move(request), offlineDownloadStreamOptions());
            stream = co_await std::move(sending);
        } catch (const http::HttpFailure& error) {
            requestFailed = true;
            requestCancelled = error.kind() == http::HttpFailureKind::cancel;
        }
        if (requestFailed) {
            // A cancelled request counts as a stop even if the flag is not set, so it uses up no
            // try.
            if (stopped() || requestCancelled)
                throw DownloadTaskStop{};
            QCoro::Task<> retrying = failedTry(tries, downloadTaskLostMessage);
            co_await std::move(retrying);
            continue;
        }

        const http::ResponseHead head = stream->head();
        const int status = head.statusCode;
        // The film server refuses this link, so a new one is fetched. This shares its limit with
        // the expiry renewals above.
        if (status == 403 || status == 410) {
            stream->discard();
            if (refreshes + 1 > maxLinkRefreshes)
                throw DownloadTaskFailure{DownloadOutcome::failed, downloadTaskUrlRejectedCode,
                                          QStringLiteral("Máy chủ phim từ chối link tải.")};
            QCoro::Task<> renewing = downloadUrl();
            co_await std::move(renewing);
            ++refreshes;
            continue;
        }
        if (status == 416) {
            stream->discard();
            if (expected > 0 && received >= expected)
                break;
            // The server has nothing at this offset, so the partial file does not fit what it
            // holds now. Starting at zero lets the next request go without a range.
            QCoro::Task<> restarting = openWriter(0);
            co_await std::move(restarting);
            continue;
        }
        // Other statuses, a 404 as well as a 503, count as failed tries and end as retryLater when
        // they persist.
        if (status != 200 && status != 206) {
            stream->discard();
            QCoro::Task<> retrying = failedTry(tries, QStringLiteral("Máy chủ phim lỗi (%1).").arg(status));
            co_await std::move(retrying);
            continue;
        }

        if (status == 206) {
            const std::optional<ContentRange> range = parseContentRange(head.headers.find(QStringLiteral("content-range")));
            // The piece must begin exactly where the file ends. After asking from 400, an answer
            // of "bytes 0-999/1000" would put its bytes in the wrong place.
            if (!range || range->first != received) {
                stream->discard();
                throw DownloadTaskFailure{DownloadOutcome::failed, downloadTaskBadResponseCode,
                                          QStringLiteral("Máy chủ trả sai đoạn file.")};
            }
            if (range->total && expected > 0 && *range->total != expected) {
                // The file changed on the server: start it over at its new size.
                stream->discard();
                expected = *range->total;
                QCoro::Task<> restarting = openWriter(0);
                co_await std::move(restarting);
                OfflineItem::Changes changes;
                changes.sizeBytes = expected;
                changes.downloadedBytes = 0;
                QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
                co_await std::move(saving);
                // With an old mark of 900 kept, a new count of 100 would give -800, and the size
                // rule in flushBatch would stay silent until the file had grown past the mark
                // again.
                lastPersisted = 0;
                continue;
            }
            // Fills in a size the link did not give; a known one is equal here.
            if (range->total && expected < 1)
                expected = *range->total;
        } else {
            // A 200 carries the whole file even if a range was asked for, so its body has to be
            // written from the first byte.
            if (received > 0) {
                QCoro::Task<> restarting = openWriter(0);
                co_await std::move(restarting);
            }
            bool lengthOk = false;
            const qint64 length = head.headers.value(QStringLiteral("content-length")).trimmed().toLongLong(&lengthOk);
            // The length of a whole body is the file's size and replaces the one the link
            // announced.
            if (lengthOk && length > 0)
                expected = length;
        }

        bool delivered = false;
        bool readFailed = false;
        bool readCancelled = false;
        try {
            // A stop leaves this loop in the ordinary way: the batch is still handed over below,
            // and checkStop then throws.
            while (!stopped()) {
                QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
                std::optional<QByteArray> chunk = co_await std::move(pulling);
                if (!chunk)
                    break;
                // An empty piece is not the end of the body; the missing value above is.
                if (chunk->isEmpty())
                    continue;
                // Adds up what the writer has, what waits in the batch and this piece. With 1000
                // expected, 600 received and 300 waiting, a piece of 150 makes 1050, and the first
                // 100 of it are kept.
                if (expected > 0 && batchSize + received + chunk->size() > expected) {
                    stream->discard();
                    // The bytes up to the announced size came before the surplus and are kept
                    // as any batch is, however the body was cut into pieces.
                    const qint64 fitting = expected - received - batchSize;
                    if (fitting > 0) {
                        batchSize += fitting;
                        batch.append(chunk->left(fitting));
                    }
                    QCoro::Task<> flushing = flushBatch();
                    co_await std::move(flushing);
                    throw DownloadTaskFailure{DownloadOutcome::failed, downloadTaskBadResponseCode,
                                              QStringLiteral("Máy chủ gửi thừa dữ liệu.")};
                }
                batchSize += chunk->size();
                batch.append(std::move(*chunk));
                delivered = true;
                // A full batch goes out when the writer is free. While it is busy the batch may
                // grow up to the larger limit; then flushBatch waits for the writer, which pauses
                // reading and bounds the memory used on a slow disk.
                if (batchSize >= batchBytes && (!writerBusy() || batchSize >= aheadOfWriterBytes)) {
                    QCoro::Task<> flushing = flushBatch();
                    co_await std::move(flushing);
                }
            }
        } catch (const http::HttpFailure& error) {
            readFailed = true;
            readCancelled = error.kind() == http::HttpFailureKind::cancel;
        }
        stream->discard();
        // Runs after a broken read as well, so received includes each piece that arrived and the
        // next range request begins behind them.
        QCoro::Task<> flushing = flushBatch();
        co_await std::move(flushing);
        if (readFailed) {
            if (stopped() || readCancelled)
                throw DownloadTaskStop{};
            // Progress was made, so a long download over a poor line is not ended by drops that
            // lie far apart.
            if (delivered)
                tries = 0;
            QCoro::Task<> retrying = failedTry(tries, downloadTaskLostMessage);
            co_await std::move(retrying);
            continue;
        }
        checkStop();
        // Without any announced size, the end of the body is the one sign that the file is whole,
        // and the count received becomes its size.
        if (expected < 1) {
            expected = received;
            break;
        }
        // The answer may still have been short; the test at the top of the loop decides whether to
        // finish or to ask for the rest.
        if (delivered) {
            tries = 0;
            refreshes = 0;
            continue;
        }
        // A clean answer without a byte while bytes are missing: a failed try, so a server
        // that keeps doing it cannot hold the task in a loop.
        QCoro::Task<> retrying = failedTry(tries, downloadTaskLostMessage);
        co_await std::move(retrying);
    }

    QCoro::Task<> completing = complete();
    co_await std::move(completing);
    co_return DownloadOutcome::completed;
}

// Turns the full partial file into the finished video, then fetches subtitles and stores the
// result. The completed status is written last, so a record that carries it already has its video
// under the final name.
QCoro::Task<> DownloadTask::State::complete() {
    // The last batch may still be on its way to the disk, and the hash must cover it.
    QCoro::Task<> settling = settleWrite();
    co_await std::move(settling);
    QCoro::Task<std::optional<QString>> finishing = writer->finish();
    const std::optional<QString> hash = co_await std::move(finishing);
    // The writer is done with the file, so a failure from here on must not make persistQuiet flush
    // it.
    opened = false;
    // Removing or renaming a file of gigabytes can hold the caller for a long while on
    // some file systems: both run on a worker.
    if (link.sha256 && hash != link.sha256) {
        // The lambda takes its own copy of the path, so the worker does not touch this state.
        QFuture<void> removing = runOnWorker([part = partPath()] { downloadTaskDeleteQuiet(part); });
        co_await std::move(removing);
        throw DownloadTaskFailure{DownloadOutcome::failed, downloadTaskChecksumCode,
                                  QStringLiteral("File tải về bị hỏng (sai mã kiểm). Hãy tải lại.")};
    }
    QFuture<void> naming = runOnWorker([part = partPath(), finalPath = *item.filePath()] {
        // A partial file gone before it took its name (deleted, or taken by another run of
        // the record) leaves a finished file of that name as it is: nothing here replaces it.
        if (!QFileInfo::exists(part))
            throw DownloadTaskFailure{DownloadOutcome::failed, downloadFileMissingCode,
                                      downloadFileMissingMessage};
        downloadTaskDeleteQuiet(finalPath);
        downloadTaskRename(part, finalPath);
    });
    co_await std::move(naming);

    // The video is in place from here on. A subtitle that cannot be fetched leaves its value empty
    // and does not fail the download.
    std::optional<DownloadTaskSubtitle> main;
    std::optional<DownloadTaskSubtitle> dialog;
    std::optional<DownloadTaskSubtitle> info;
    if (link.subtitleUrl) {
        QCoro::Task<std::optional<DownloadTaskSubtitle>> fetching = downloadSubtitle(*link.subtitleUrl, QStringLiteral("sub"), {});
        main = co_await std::move(fetching);
    }
    // The pair needs both links, and the second half is requested only after the first has
    // arrived.
    if (link.dialogSubtitleUrl && link.infoSubtitleUrl) {
        QCoro::Task<std::optional<DownloadTaskSubtitle>> fetchingDialog =
            downloadSubtitle(*link.dialogSubtitleUrl, QStringLiteral("thoai"), {});
        dialog = co_await std::move(fetchingDialog);
        if (dialog) {
            QCoro::Task<std::optional<DownloadTaskSubtitle>> fetchingInfo =
                downloadSubtitle(*link.infoSubtitleUrl, QStringLiteral("thong-tin"), {});
            info = co_await std::move(fetchingInfo);
            if (!info) {
                // The pair is only of use together; no stray file is left behind.
                downloadTaskDeleteQuiet(dialog->path);
                dialog.reset();
            }
        }
    }

    OfflineItem::Changes changes;
    changes.status = OfflineStatus::completed;
    changes.downloadedBytes = received;
    // The count really received replaces the announced size.
    changes.sizeBytes = received;
    downloadTaskNoteSubtitles(changes, main, dialog, info);
    changes.completedAt = task.m_clock();
    changes.clearError = true;
    QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
    co_await std::move(saving);
}

// Fetches one small file through a writer of its own. A refusal, a broken or cancelled request, an
// oversized body and a disk error all give none, so callers can carry on without this subtitle.
QCoro::Task<std::optional<DownloadTaskSubtitle>> DownloadTask::State::downloadSubtitle(QUrl url, QString kind,
                                                                                        QString tempSuffix) {
    // The suffix goes on the path alone: "Phim-1.mkv" with kind "sub" is recorded as
    // "Phim-1.sub.ass" wherever it is first written.
    const QString name = downloadSubtitleFileName(*item.fileName, kind);
    const QString path = joinOfflinePath(item.dirPath, name) + tempSuffix;
    std::unique_ptr<DownloadFileWriter> subtitleWriter = task.m_writerFactory();
    // Stays false until the file is about to be opened, so a request that fails earlier does not
    // delete a file already at that path.
    bool touched = false;
    try {
        QCoro::Task<std::unique_ptr<http::ResponseStream>> sending =
            http::openStream(*task.m_client, getRequest(url), offlineDownloadStreamOptions());
        std::unique_ptr<http::ResponseStream> stream = co_await std::move(sending);
        if (stream->head().statusCode != 200) {
            stream->discard();
            co_return std::nullopt;
        }
        touched = true;
        // Asks for the hash, which the record keeps to notice later that the service has a newer
        // subtitle.
        QCoro::Task<qint64> opening = subtitleWriter->open(path, 0, true);
        co_await std::move(opening);
        qint64 total = 0;
        while (true) {
            QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
            const std::optional<QByteArray> chunk = co_await std::move(pulling);
            if (!chunk)
                break;
            total += chunk->size();
            // Tested before the write, so the file on disk does not grow past the limit. The throw
            // leads into the shared cleanup below.
            if (total > subtitleLimitBytes) {
                stream->discard();
                throw std::length_error("subtitle file too large");
            }
            QCoro::Task<> writing = subtitleWriter->write(*chunk);
            co_await std::move(writing);
        }
        QCoro::Task<std::optional<QString>> finishing = subtitleWriter->finish();
        const std::optional<QString> hash = co_await std::move(finishing);
        // Without a hash the file is treated as a failed fetch and removed.
        if (hash)
            co_return DownloadTaskSubtitle{name, *hash, path};
    } catch (...) {
    }
    // Closed before the delete, so the writer lets go of the file first.
    subtitleWriter->close();
    if (touched)
        downloadTaskDeleteQuiet(path);
    co_return std::nullopt;
}

// Downloads new subtitles beside the old ones and swaps them in after the fetching is over, so a
// failed fetch leaves the old file in use. Exceptions end as false and do not reach the caller.
QCoro::Task<bool> DownloadTask::State::refreshSubtitle() {
    // Temporary files not yet swapped in. It stands outside the try so that the cleanup after an
    // exception can still see it.
    QStringList temporary;
    try {
        std::shared_ptr<OfflineStore> store = task.m_store;
        QCoro::Task<std::optional<OfflineItem>> reading = store->get(task.m_id);
        const std::optional<OfflineItem> current = co_await std::move(reading);
        // An unfinished download gets its subtitles from its own run, and without a video name no
        // subtitle name can be formed.
        if (!current || current->status != OfflineStatus::completed || !current->fileName)
            co_return false;
        item = *current;
        QCoro::Task<> asking = downloadUrl();
        co_await std::move(asking);
        const bool pair = link.dialogSubtitleUrl && link.infoSubtitleUrl;
        if (!link.subtitleUrl && !pair)
            co_return false;

        std::optional<DownloadTaskSubtitle> main;
        std::optional<DownloadTaskSubtitle> dialog;
        std::optional<DownloadTaskSubtitle> info;
        if (link.subtitleUrl) {
            QCoro::Task<std::optional<DownloadTaskSubtitle>> fetching =
                downloadSubtitle(*link.subtitleUrl, QStringLiteral("sub"), subtitleRefreshSuffix);
            main = co_await std::move(fetching);
            if (main)
                temporary << main->path;
        }
        if (pair) {
            QCoro::Task<std::optional<DownloadTaskSubtitle>> fetchingDialog =
                downloadSubtitle(*link.dialogSubtitleUrl, QStringLiteral("thoai"), subtitleRefreshSuffix);
            dialog = co_await std::move(fetchingDialog);
            if (dialog) {
                // Listed before the second half is fetched, so a lone first half is deleted at the
                // end.
                temporary << dialog->path;
                QCoro::Task<std::optional<DownloadTaskSubtitle>> fetchingInfo =
                    downloadSubtitle(*link.infoSubtitleUrl, QStringLiteral("thong-tin"), subtitleRefreshSuffix);
                info = co_await std::move(fetchingInfo);
                if (info)
                    temporary << info->path;
                else
                    dialog.reset();
            }
        }
        // The information half needs no test: it is present only together with the dialogue half.
        if (!main && !dialog) {
            for (const QString& path : std::as_const(temporary))
                downloadTaskDeleteQuiet(path);
            co_return false;
        }
        for (const std::optional<DownloadTaskSubtitle>* result : {&main, &dialog, &info}) {
            if (!*result)
                continue;
            const QString finalPath = joinOfflinePath(item.dirPath, (*result)->name);
            // The old file makes way only now, when its replacement is fully written.
            downloadTaskDeleteQuiet(finalPath);
            downloadTaskRename((*result)->path, finalPath);
            // Taken off the list once renamed; if a later swap throws, the cleanup then covers
            // only the files still waiting.
            temporary.removeAll((*result)->path);
        }
        OfflineItem::Changes changes;
        downloadTaskNoteSubtitles(changes, main, dialog, info);
        QCoro::Task<std::optional<OfflineItem>> saving = updateWith(changes);
        co_await std::move(saving);
        // Removes a dialogue file left without its other half when the main subtitle succeeded.
        for (const QString& path : std::as_const(temporary))
            downloadTaskDeleteQuiet(path);
        co_return true;
    } catch (...) {
    }
    // Reached after an exception; deletes the temporary files that had not taken their final
    // names.
    for (const QString& path : std::as_const(temporary))
        downloadTaskDeleteQuiet(path);
    co_return false;
}

}  // namespace kx

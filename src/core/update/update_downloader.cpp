/*
 * Downloads a release's package into a ".part" file beside the target and renames it once its
 * SHA-256 matches. Before asking the network it tries what is on disk: a finished target is
 * returned at once, a complete part is only renamed, and a shorter part is resumed with a range
 * request. During the transfer one loop pulls pieces from the response and gathers them into
 * batches, while at most one write runs behind it. After a broken or cancelled transfer the part
 * stays for the next attempt, whereas a wrong digest deletes it.
 */
#include "core/update/update_downloader.h"

#include "core/network/api_exception.h"
#include "core/network/platform_transport.h"
#include "core/offline/download_file_writer.h"
#include "core/offline/file_system_error.h"
#include "core/update/installer_file_check.h"
#include "core/update/update_checker.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/network_transport.h"
#include "platform/http/response_stream.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace kx {

namespace {

constexpr int updateMaxRedirects = 5;
// The most body bytes held for a busy writer before the body waits for it.
constexpr qint64 updateAheadOfWriterBytes = 4 * 1024 * 1024;
// Smaller pieces wait for more: each write is a job of a worker thread.
constexpr qint64 updateLeastWriteBytes = 1024 * 1024;
const QString updatePartSuffix = QStringLiteral(".part");

std::shared_ptr<http::HttpClient> makeUpdateClient(std::shared_ptr<http::HttpTransport> transport) {
    using namespace std::chrono_literals;
    http::BaseOptions options;
    options.timeouts.connect = 15s;
    options.redirects = {true, updateMaxRedirects};
    options.responseType = http::ResponseType::bytes;
    // Every status is an answer: the downloader judges it.
    options.validateStatus = [](int) { return true; };
    // Without a transport of the caller's, requests go over the real network with the platform's
    // trust settings.
    if (!transport)
        transport = std::make_shared<http::NetworkTransport>(platformTrust());
    return std::make_shared<http::HttpClient>(std::move(options), std::move(transport));
}

http::StreamOptions updateStreamOptions() {
    http::StreamOptions options;
    // The release's own address must be https, and this holds each redirect to the same rule.
    options.allowRedirect = [](const QUrl& url) { return url.scheme() == QLatin1String("https"); };
    // A package is long and read fast: its body is gathered off the UI loop.
    options.readOnStreamThread = true;
    return options;
}

// The transport's own texts are English and technical ("Host … not found"): the user reads
// the app's network texts instead, without their closing stop, as the message goes on.
QString updateTransportText(const http::HttpFailure& failure, bool midway) {
    using Kind = http::HttpFailureKind;
    const Kind kind = failure.kind();
    // Timeouts keep a text of their own even midway; other failures midway share one
    // lost-connection text. A cancel gets that text too, but the download throws
    // UpdateDownloadCancelled instead of showing it.
    const bool timedOut = kind == Kind::connectionTimeout || kind == Kind::sendTimeout || kind == Kind::receiveTimeout;
    if (midway && !timedOut)
        return QStringLiteral("Mất kết nối khi tải");
    QString text = midway ? ApiException::timeout().message() : ApiException::fromHttpFailure(failure).message();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Removing or renaming a large file can take a while on some file systems: on a worker.
QCoro::Task<> updateRemove(QString path) {
    // A missing file counts as removed, so callers need not test for it first. The error number is
    // read inside the job, because errno belongs to the thread where the call failed.
    QFuture<void> removing = runOnWorker([path] {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw FileSystemError(QStringLiteral("remove"), path, errno);
    });
    co_await std::move(removing);
}

QCoro::Task<> updateReplace(QString from, QString to) {
    // The part's name is the target's plus a suffix, so both lie in one folder and the rename
    // copies no data.
    QFuture<void> renaming = runOnWorker([from, to] {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw FileSystemError(QStringLiteral("rename"), from, errno);
    });
    co_await std::move(renaming);
}

qint64 updateFileLength(const QString& path) {
    // -1 keeps a missing file apart from an empty one, whose length is 0.
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

QCoro::Task<QString> updateDigestOf(QString path) {
    QCoro::Task<QString> hashing = sha256OfFile(std::move(path));
    co_return co_await std::move(hashing);
}

// The body length plus the resume offset for a 206; 0 when unknown.
qint64 updateTotalFrom(const http::ResponseHead& head, qint64 offset) {
    const qint64 length = http::declaredLength(head).value_or(0);
    if (length < 1)
        return 0;
    // A 206 declares only the bytes still to come: 600 declared after an offset of 400 gives a
    // total of 1000. A 200 carries the whole file, so its length stands alone.
    return head.statusCode == 206 ? length + offset : length;
}

}  // namespace

double UpdateProgress::fraction() const {
    // An unknown total is 0, which would otherwise be a division by zero; progress then stays at
    // 0.
    if (total < 1)
        return 0;
    return std::clamp(double(received) / double(total), 0.0, 1.0);
}

// Rounded down, so 999 of 1000 bytes shows 99 and not 100.
int UpdateProgress::percent() const { return int(std::floor(fraction() * 100)); }

UpdateDownloadCancelled::UpdateDownloadCancelled() : std::runtime_error("UpdateDownloadCancelled") {}

UpdateDownloadException::UpdateDownloadException(QString message)
    : std::runtime_error(("UpdateDownloadException(" + message + ")").toStdString()), m_message(std::move(message)) {}

UpdateDownloader::UpdateDownloader(std::shared_ptr<http::HttpTransport> transport, QString recordsFile)
    : m_client(makeUpdateClient(std::move(transport))),
      m_recordsFile(recordsFile.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                              QStringLiteral("/update-downloads.json")
                        : std::move(recordsFile)) {}

UpdateDownloader::~UpdateDownloader() = default;

// Returns the path really used, which can differ from the one asked for. The steps run in a fixed
// order: validate, settle the name, try the files on disk, transfer, verify, rename. The
// parameters are taken by value because the coroutine still needs them after the caller's
// expression has ended.
QCoro::Task<QString> UpdateDownloader::download(ReleaseInfo release, QString target, http::CancelToken cancel,
                                                ProgressCallback onProgress) {
    const auto report = [&onProgress](qint64 received, qint64 total) {
        if (onProgress)
            onProgress(UpdateProgress{received, total});
    };
    const QString expected = release.sha256.trimmed().toLower();
    // Tested before any folder or file is touched, and with the same rules as the update check, so
    // a release without a usable digest is never fetched.
    if (const std::optional<QString> problem = releaseDownloadProblem(release))
        throw UpdateDownloadException(*problem);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("mkdir"), folder, errno);
    // 0 stands for an unknown size; the length checks below are then skipped and the digest alone
    // decides.
    const qint64 size = release.sizeBytes >= 1 ? release.sizeBytes : 0;
    const bool sizeKnown = size >= 1;

    // A file of that name that this app did not write stays as it is: the download takes
    // a free name beside it.
    UpdateFileRecords records(m_recordsFile);
    QCoro::Task<> loading = records.load();
    co_await std::move(loading);
    // The name must be final before the part's name is derived from it, and it is recorded before
    // any byte is written under it.
    target = records.freeTarget(target, size);
    QCoro::Task<> noting = records.add(target, size);
    co_await std::move(noting);
    const QString part = target + updatePartSuffix;
    // No member is used after this line; the shared copy keeps the client alive through the
    // remaining waits.
    const std::shared_ptr<http::HttpClient> client = m_client;

    const qint64 targetLength = updateFileLength(target);
    // A target whose length differs from a known size cannot be the release, so it is not hashed.
    // It stays in place until the verified part replaces it.
    if (targetLength >= 0 && (!sizeKnown || targetLength == size)) {
        QCoro::Task<QString> hashing = updateDigestOf(target);
        if (co_await std::move(hashing) == expected) {
            // The target is already the release, so a part left by an earlier attempt has no more
            // use.
            QCoro::Task<> removing = updateRemove(part);
            co_await std::move(removing);
            co_return target;
        }
        QCoro::Task<> removing = updateRemove(target);
        co_await std::move(removing);
    }

    qint64 offset = std::max<qint64>(updateFileLength(part), 0);
    // A part longer than the release cannot be the beginning of it, so the download starts over.
    if (sizeKnown && offset > size) {
        QCoro::Task<> removing = updateRemove(part);
        co_await std::move(removing);
        offset = 0;
    }
    bool partComplete = false;
    // A part of full length has nothing left to request. If its digest matches, the transfer is
    // skipped and only the rename remains; if not, it is removed and the download starts from byte
    // 0.
    if (offset > 0 && sizeKnown && offset == size) {
        QCoro::Task<QString> hashing = updateDigestOf(part);
        if (co_await std::move(hashing) == expected) {
            partComplete = true;
        } else {
            QCoro::Task<> removing = updateRemove(part);
            co_await std::move(removing);
            offset = 0;
        }
    }

    if (!partComplete) {
        // A coroutine lambda reads its captures through the closure, so the closure and the
        // captured locals must outlive each task it returns. They do, as both live in this frame
        // and each task is awaited here.
        const auto request = [&](qint64 from) -> QCoro::Task<std::unique_ptr<http::ResponseStream>> {
            http::RequestOptions options = client->prepare("GET", release.url.trimmed());
            options.cancelToken = cancel;
            // Offsets, sizes and the digest all count the file's own bytes, so the body must not
            // arrive compressed.
            options.headers.set(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
            // An offset of 400 sends "bytes=400-", meaning everything from the 401st byte on.
            if (from > 0)
                options.headers.set(QStringLiteral("Range"), QStringLiteral("bytes=%1-").arg(from));
            try {
                QCoro::Task<std::unique_ptr<http::ResponseStream>> opening =
                    http::openStream(*client, std::move(options), updateStreamOptions());
                co_return co_await std::move(opening);
            } catch (const http::HttpFailure& failure) {
                if (failure.kind() == http::HttpFailureKind::cancel)
                    throw UpdateDownloadCancelled();
                throw UpdateDownloadException(updateTransportText(failure, false));
            }
        };

        QCoro::Task<std::unique_ptr<http::ResponseStream>> asking = request(offset);
        std::unique_ptr<http::ResponseStream> stream = co_await std::move(asking);
        int status = stream->head().statusCode;
        // The server has no bytes at that offset, so the part does not fit the file it serves. The
        // part is dropped and the file is asked for once more from the start; that second answer
        // goes through the checks below like a first one.
        if (status == 416) {
            stream->discard();
            QCoro::Task<> removing = updateRemove(part);
            co_await std::move(removing);
            QCoro::Task<std::unique_ptr<http::ResponseStream>> again = request(0);
            stream = co_await std::move(again);
            status = stream->head().statusCode;
            offset = 0;
        }
        // Thrown before the part is touched, so an answer such as 503 leaves the kept bytes for a
        // later attempt.
        if (status != 200 && status != 206) {
            stream->discard();
            throw UpdateDownloadException(QStringLiteral("Máy chủ trả mã ") + QString::number(status));
        }
        if (status == 200 && offset > 0) {
            // The server ignored the range: the whole file comes again.
            QCoro::Task<> removing = updateRemove(part);
            co_await std::move(removing);
            offset = 0;
        }

        // The writer reads the kept bytes back into the digest before the new ones.
        DownloadFileWriter writer;
        QCoro::Task<qint64> opening = writer.open(part, offset, true);
        qint64 received = co_await std::move(opening);
        // The release's size wins over the server's header, which serves only when the size is
        // unknown.
        const qint64 total = sizeKnown ? size : updateTotalFrom(stream->head(), offset);
        report(received, total);

        // The pieces that arrive while the writer is busy go to it together, as they came:
        // the body never waits for a write, and the writer is handed few large jobs.
        std::optional<QCoro::Task<>> pendingWrite;
        QList<QByteArray> batch;
        qint64 batchBytes = 0;
        // Waits for the running write, if there is one, and rethrows its error. The task is moved
        // out and the slot cleared before the wait, so a failed write is not awaited a second
        // time.
        const auto settle = [&pendingWrite]() -> QCoro::Task<> {
            if (!pendingWrite)
                co_return;
            QCoro::Task<> writing = std::move(*pendingWrite);
            pendingWrite.reset();
            co_await std::move(writing);
        };
        // Waits for the previous write before starting the next, which keeps the pieces in file
        // order and the writes one at a time. An error of the new write shows only at the next
        // settle.
        const auto handOver = [&]() -> QCoro::Task<> {
            QCoro::Task<> settling = settle();
            co_await std::move(settling);
            if (!batch.isEmpty())
                pendingWrite.emplace(writer.writePieces(std::exchange(batch, {})));
            batchBytes = 0;
        };
        // The language forbids co_await inside a catch handler, so the handlers only note what
        // happened. The last write and the choice of error follow after them.
        bool broken = false;
        bool cancelled = false;
        QString failureMessage;
        std::exception_ptr otherError;
        try {
            while (true) {
                QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
                std::optional<QByteArray> chunk = co_await std::move(pulling);
                // No value means the body has ended; an empty piece does not, and is skipped.
                if (!chunk)
                    break;
                if (chunk->isEmpty())
                    continue;
                const qint64 length = chunk->size();
                batch.append(std::move(*chunk));
                batchBytes += length;
                received += length;
                report(received, total);
                const bool writerBusy = pendingWrite && !pendingWrite->isReady();
                // With the writer idle, a batch goes out at 1 MiB. While it is busy the batch
                // grows to 4 MiB, and then the hand-over waits for the running write, which bounds
                // the memory held.
                if ((batchBytes >= updateLeastWriteBytes && !writerBusy) || batchBytes >= updateAheadOfWriterBytes) {
                    QCoro::Task<> handing = handOver();
                    co_await std::move(handing);
                }
            }
        } catch (const http::HttpFailure& failure) {
            broken = true;
            cancelled = failure.kind() == http::HttpFailureKind::cancel;
            failureMessage = updateTransportText(failure, true);
        } catch (...) {
            otherError = std::current_exception();
        }
        stream->discard();
        try {
            // What arrived is written, also before a failure: it stays for the next attempt.
            QCoro::Task<> handing = handOver();
            co_await std::move(handing);
            QCoro::Task<> settling = settle();
            co_await std::move(settling);
        } catch (...) {
            // The first error is kept, since a later one may only follow from it.
            if (!otherError)
                otherError = std::current_exception();
        }
        if (broken || otherError) {
            writer.close();
            // A local error, such as a failed write, comes before a cancel or a lost connection.
            if (otherError)
                std::rethrow_exception(otherError);
            if (cancelled)
                throw UpdateDownloadCancelled();
            throw UpdateDownloadException(failureMessage.isEmpty() ? QStringLiteral("Mất kết nối khi tải")
                                                                   : failureMessage);
        }
        QCoro::Task<std::optional<QString>> finishing = writer.finish();
        const QString actual = (co_await std::move(finishing)).value_or(QString());
        // Checked before the digest so that a short file keeps its part: with 700 of 1000 bytes
        // the next call resumes at 700. A part that grew too long is removed by the next call's
        // length check.
        if (sizeKnown && received != size)
            throw UpdateDownloadException(QStringLiteral("Tải chưa đủ (%1/%2 byte)").arg(received).arg(size));
        if (actual != expected) {
            // Resuming from wrong bytes could never give the right digest, so the part goes and
            // the next attempt starts clean.
            QCoro::Task<> removing = updateRemove(part);
            co_await std::move(removing);
            throw UpdateChecksumException(expected, actual);
        }
    }

    // Reached only with a part whose digest matched, so an existing target is not given up for an
    // unverified file. It is removed first because whether a rename may replace an existing file
    // depends on the platform.
    QCoro::Task<> removing = updateRemove(target);
    co_await std::move(removing);
    QCoro::Task<> renaming = updateReplace(part, target);
    co_await std::move(renaming);
    co_return target;
}

// The builder watches no other provider, so it has no dependency that would cause a rebuild.
const Provider<std::shared_ptr<UpdateDownloader>> updateDownloaderProvider(
    "updateDownloaderProvider", [](Ref&) { return std::make_shared<UpdateDownloader>(); });

}  // namespace kx

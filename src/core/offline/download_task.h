// One run of a download: fetches a record's video into its ".part" file with byte ranges,
// resumes where the last run left it, checks the SHA-256, takes the finished name and
// fetches the subtitles beside it. Also refreshes the subtitles of a finished download.
// A task object serves one run or one refresh.
#pragma once

#include "core/offline/download_progress.h"
#include "platform/http/cancel_token.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

// A finished download whose video file is gone: the record says so and counts as no
// download (its written bytes are 0), so that "Đã tải" does not show it.
inline const QString downloadFileMissingCode = QStringLiteral("FILE_MISSING");
inline const QString downloadFileMissingMessage = QStringLiteral("File đã tải không còn trên máy");

class DownloadFileWriter;
class FreeSpaceProvider;
class OfflineApi;
class OfflineStore;
struct DownloadUrlInfo;
struct OfflineItem;

namespace http {
class HttpClient;
}

enum class DownloadOutcome { completed, stopped, retryLater, paused, failed };

class DownloadTask {
public:
    using ProgressCallback = std::function<void(const DownloadProgress&)>;
    using WriterFactory = std::function<std::unique_ptr<DownloadFileWriter>()>;
    using Clock = std::function<QDateTime()>;
    using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static constexpr qint64 freeSpaceReserve = 1'073'741'824;
    static constexpr qint64 batchBytes = 524'288;
    // While the writer is still busy with the previous batch, the body goes on arriving
    // into memory up to this much. A sync on a busy disk takes a few hundred milliseconds:
    // the room covers that at the speed of a fast link, so the transfer does not wait.
    static constexpr qint64 aheadOfWriterBytes = 50'331'648;
    static constexpr qint64 persistStepBytes = 8'388'608;
    static constexpr qint64 persistIntervalMs = 3000;
    static constexpr int maxRetries = 5;
    static constexpr qint64 retryDelayUnitMs = 3000;
    static constexpr int maxLinkRefreshes = 3;
    static constexpr qint64 linkExpiryMarginSecs = 30;
    static constexpr qint64 subtitleLimitBytes = 20'971'520;

    DownloadTask(QString id, std::shared_ptr<OfflineStore> store, std::shared_ptr<OfflineApi> api,
                 std::shared_ptr<http::HttpClient> client, std::shared_ptr<FreeSpaceProvider> freeSpace,
                 ProgressCallback onProgress);
    ~DownloadTask();
    DownloadTask(const DownloadTask&) = delete;
    DownloadTask& operator=(const DownloadTask&) = delete;

    // Replacements for tests: the writer, the time (UTC) and the waits between tries.
    void setWriterFactory(WriterFactory factory) { m_writerFactory = std::move(factory); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setDelay(Delay delay) { m_delay = std::move(delay); }

    // One complete attempt at the download. Store failures and a record that went away
    // during the run escape (the queue records them as an internal error).
    QCoro::Task<DownloadOutcome> run();
    // Ends the run soon: aborts its request in flight. Safe at any time, more than once.
    void stop();
    // Fetches the subtitles of a completed download anew and swaps them in; true when at
    // least one file was swapped. Lets no error out.
    QCoro::Task<bool> refreshSubtitle();

    struct State;

private:
    QString m_id;
    std::shared_ptr<OfflineStore> m_store;
    std::shared_ptr<OfflineApi> m_api;
    std::shared_ptr<http::HttpClient> m_client;
    std::shared_ptr<FreeSpaceProvider> m_freeSpace;
    ProgressCallback m_onProgress;
    WriterFactory m_writerFactory;
    Clock m_clock;
    Delay m_delay;
    http::CancelToken m_cancel;
    // Shared with the running coroutine, so a stop reaches it however the task is held.
    std::shared_ptr<bool> m_stopped;
};

QString toString(DownloadOutcome outcome);

}  // namespace kx

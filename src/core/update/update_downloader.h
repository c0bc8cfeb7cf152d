// Fetches the file of a release, resumes an interrupted download from its ".part" and
// verifies the SHA-256 before handing the file out. The body goes to the partial file and
// into the digest in one pass; a resumed download hashes the kept bytes from disk first.
#pragma once

#include "core/update/update_file_records.h"
#include "data/models/release.h"
#include "platform/async/user_facing_error.h"
#include "platform/http/cancel_token.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kx {

namespace http {
class HttpClient;
class HttpTransport;
}  // namespace http

struct UpdateProgress {
    qint64 received = 0;
    qint64 total = 0;  // 0: unknown

    // 0..1; 0 while the total is unknown.
    double fraction() const;
    int percent() const;
    bool operator==(const UpdateProgress&) const = default;
};

// The cancel token fired during the request or the transfer.
class UpdateDownloadCancelled : public std::runtime_error {
public:
    UpdateDownloadCancelled();
};

// The release is unusable, the server answered a wrong status, the connection failed, or
// the byte count is not the release's size.
class UpdateDownloadException : public std::runtime_error, public UserFacingError {
public:
    explicit UpdateDownloadException(QString message);
    const QString& message() const { return m_message; }
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

class UpdateDownloader {
public:
    using ProgressCallback = std::function<void(UpdateProgress)>;

    // Over `transport` (the platform's trust when none); the records of the files it wrote
    // in `recordsFile` (the app's data folder when empty).
    explicit UpdateDownloader(std::shared_ptr<http::HttpTransport> transport = nullptr, QString recordsFile = {});
    ~UpdateDownloader();

    // Completes with the verified file: at `target`, or beside it under a free name when a
    // file of that name is not one this app downloaded. Fails with UpdateDownloadCancelled,
    // UpdateDownloadException, UpdateChecksumException or a file-system error. Progress
    // comes once per piece of the body.
    QCoro::Task<QString> download(ReleaseInfo release, QString target, http::CancelToken cancel,
                                  ProgressCallback onProgress = {});

private:
    std::shared_ptr<http::HttpClient> m_client;
    QString m_recordsFile;
};

extern const Provider<std::shared_ptr<UpdateDownloader>> updateDownloaderProvider;

}  // namespace kx

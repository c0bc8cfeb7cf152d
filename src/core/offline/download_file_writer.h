// Writes one download file at a time: resumes a partial file at a kept offset, appends
// blocks, syncs them to storage and hashes the whole file (SHA-256) as it grows. The file
// work runs on a worker thread; the operations are awaited one after another. File-system
// failures are FileSystemError with their errno.
#pragma once

#include <QByteArray>
#include <QList>
#include <QCoro/QCoroTask>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DownloadFileWriter {
public:
    // The system calls the writer makes; tests replace them to make a disk fail.
    struct Io {
        std::function<ssize_t(int fd, const char* data, std::size_t size)> write;
        std::function<int(int fd)> sync;
    };

    DownloadFileWriter();
    explicit DownloadFileWriter(Io io);
    virtual ~DownloadFileWriter();
    DownloadFileWriter(const DownloadFileWriter&) = delete;
    DownloadFileWriter& operator=(const DownloadFileWriter&) = delete;

    // Opens or creates `path`, keeps its bytes up to `offset` and drops the rest; answers
    // the count kept (never more than `offset`). With `hashWanted` the kept bytes are read
    // back into the hash, so the final hash covers the whole file.
    virtual QCoro::Task<qint64> open(QString path, qint64 offset, bool hashWanted);
    // Appends the bytes.
    virtual QCoro::Task<> write(QByteArray bytes);
    // Appends the pieces in order, in one job: a batch made of the pieces as they came
    // needs no copy into one block.
    virtual QCoro::Task<> writePieces(QList<QByteArray> pieces);
    // Forces what was written to storage (fdatasync); answers the bytes now safely stored.
    virtual QCoro::Task<qint64> flush();
    // Syncs and releases the file; answers its SHA-256 as 64 lowercase hex digits when a
    // hash was wanted.
    virtual QCoro::Task<std::optional<QString>> finish();
    // Releases the file; harmless after finish and when called again.
    virtual void close();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace kx

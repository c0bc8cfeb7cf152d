/*
 * Runs each file operation as a worker job on a shared State that holds the descriptor, path, size
 * and running hash. A job captures the State rather than the writer, takes the mutex and then
 * works on the descriptor. open() has to come first, since the other jobs throw EBADF without a
 * descriptor; writes then move size and hash forward together, and finish() syncs, takes the
 * digest and gives the descriptor up. close() is the one operation that runs on the caller's
 * thread, and it leaves the closing to a job that holds the mutex.
 */
#include "core/offline/download_file_writer.h"

#include "core/offline/file_system_error.h"
#include "platform/async/run_on_worker.h"
#include "platform/crypto/sha256_hasher.h"

#include <QCoro/QCoroFuture>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kx {

// Shared with the worker jobs: a writer that goes away mid-operation leaves the job a
// valid state, and the mutex keeps close() from pulling the descriptor from under it.
struct DownloadFileWriter::State {
    Io io;
    std::mutex mutex;
    // Set by a close() that found a job running; that job closes the file when done.
    std::atomic<bool> closeWanted = false;
    // -1 means no open file; requireOpen() and closeLocked() both test for it.
    int fd = -1;
    QString path;
    // Bytes kept by open() plus bytes written since, so flush() reports the whole file and not
    // just this session.
    qint64 size = 0;
    // Empty when no hash was asked for; write jobs then skip hashing and finish() answers nothing.
    std::optional<Sha256Hasher> hash;

    // The caller must hold the mutex. Calling it twice is harmless, as the second call sees fd at
    // -1.
    void closeLocked() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        hash.reset();
    }
    void requireOpen(const char* operation) const {
        if (fd < 0)
            throw FileSystemError(QString::fromLatin1(operation), path, EBADF);
    }
};

namespace {

constexpr qint64 writerRehashBlock = 1024 * 1024;

// Closes the file at the end of a job when a close() came meanwhile.
struct WriterPendingClose {
    DownloadFileWriter::State& state;
    ~WriterPendingClose();
};

DownloadFileWriter::Io writerSystemIo() {
    return {[](int fd, const char* data, std::size_t size) { return ::write(fd, data, size); },
            [](int fd) { return ::fdatasync(fd); }};
}

}  // namespace

// Runs while a failed job unwinds too. The exchange clears the request, so one close() is acted on
// once.
WriterPendingClose::~WriterPendingClose() {
    if (state.closeWanted.exchange(false))
        state.closeLocked();
}

DownloadFileWriter::DownloadFileWriter() : DownloadFileWriter(writerSystemIo()) {}

DownloadFileWriter::DownloadFileWriter(Io io) : m_state(std::make_shared<State>()) {
    // An empty function falls back to the system call, so a test can replace sync alone and still
    // write to a real file.
    const Io system = writerSystemIo();
    m_state->io.write = io.write ? std::move(io.write) : system.write;
    m_state->io.sync = io.sync ? std::move(io.sync) : system.sync;
}

DownloadFileWriter::~DownloadFileWriter() { close(); }

QCoro::Task<qint64> DownloadFileWriter::open(QString path, qint64 offset, bool hashWanted) {
    std::shared_ptr<State> state = m_state;
    QFuture<qint64> opening = runOnWorker([state, path, offset, hashWanted]() -> qint64 {
        std::lock_guard lock(state->mutex);
        state->closeWanted = false;
        // Declared after the lock, so it is destroyed first and closes with the mutex still held.
        // The other jobs keep the same order.
        WriterPendingClose pending{*state};
        // Drops a file left open by an earlier open(), so its descriptor isn't lost when fd is
        // overwritten.
        state->closeLocked();
        state->path = path;
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw FileSystemError(QStringLiteral("open"), path, errno);
        state->fd = fd;
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            // Saved first, because the close inside closeLocked() can overwrite errno.
            const int error = errno;
            state->closeLocked();
            throw FileSystemError(QStringLiteral("stat"), path, error);
        }
        // With 500 bytes on disk, offset 300 keeps 300 and truncates, offset 800 keeps 500 and
        // leaves the file as it is, and a negative offset keeps 0.
        const qint64 kept = std::clamp<qint64>(info.st_size, 0, std::max<qint64>(offset, 0));
        if (info.st_size != kept && ::ftruncate(fd, kept) != 0) {
            const int error = errno;
            state->closeLocked();
            throw FileSystemError(QStringLiteral("truncate"), path, error);
        }
        if (hashWanted) {
            state->hash.emplace();
            QByteArray block(writerRehashBlock, Qt::Uninitialized);
            qint64 at = 0;
            while (at < kept) {
                // pread leaves the file position alone; the lseek below sets it for the writes.
                // The last block is cut to what remains: 2.5 MiB kept is read as 1, 1 and 0.5 MiB.
                const ssize_t n = ::pread(fd, block.data(), std::min(writerRehashBlock, kept - at), at);
                if (n < 0 && errno == EINTR)
                    continue;
                // End of file before `kept` means the file shrank since fstat; read sets no errno
                // for that, so EIO stands in.
                if (n <= 0) {
                    const int error = n < 0 ? errno : EIO;
                    state->closeLocked();
                    throw FileSystemError(QStringLiteral("read"), path, error);
                }
                state->hash->addData(QByteArrayView(block.constData(), n));
                at += n;
            }
        }
        if (::lseek(fd, kept, SEEK_SET) < 0) {
            const int error = errno;
            state->closeLocked();
            throw FileSystemError(QStringLiteral("seek"), path, error);
        }
        state->size = kept;
        return kept;
    });
    co_return co_await std::move(opening);
}

QCoro::Task<> DownloadFileWriter::write(QByteArray bytes) {
    QCoro::Task<> writing = writePieces({std::move(bytes)});
    co_await std::move(writing);
}

QCoro::Task<> DownloadFileWriter::writePieces(QList<QByteArray> pieces) {
    std::shared_ptr<State> state = m_state;
    QFuture<void> writing = runOnWorker([state, pieces = std::move(pieces)] {
        std::lock_guard lock(state->mutex);
        WriterPendingClose pending{*state};
        state->requireOpen("write");
        for (const QByteArray& bytes : pieces) {
            qsizetype at = 0;
            while (at < bytes.size()) {
                // A write may take fewer bytes than offered, so the loop goes on from `at`. Of 100
                // bytes with 60 accepted, the next call offers the last 40.
                const ssize_t n = state->io.write(state->fd, bytes.constData() + at, std::size_t(bytes.size() - at));
                if (n < 0 && errno == EINTR)
                    continue;
                // A result of 0 counts as an error, otherwise the loop could spin without
                // progress. Bytes accepted before the failure stay in size and hash.
                if (n <= 0)
                    throw FileSystemError(QStringLiteral("write"), state->path, n < 0 ? errno : EIO);
                if (state->hash)
                    state->hash->addData(QByteArrayView(bytes.constData() + at, n));
                at += n;
                state->size += n;
            }
        }
    });
    co_await std::move(writing);
}

QCoro::Task<qint64> DownloadFileWriter::flush() {
    std::shared_ptr<State> state = m_state;
    QFuture<qint64> flushing = runOnWorker([state]() -> qint64 {
        std::lock_guard lock(state->mutex);
        WriterPendingClose pending{*state};
        state->requireOpen("sync");
        if (state->io.sync(state->fd) != 0)
            throw FileSystemError(QStringLiteral("sync"), state->path, errno);
        return state->size;
    });
    co_return co_await std::move(flushing);
}

QCoro::Task<std::optional<QString>> DownloadFileWriter::finish() {
    std::shared_ptr<State> state = m_state;
    QFuture<std::optional<QString>> finishing = runOnWorker([state]() -> std::optional<QString> {
        std::lock_guard lock(state->mutex);
        WriterPendingClose pending{*state};
        state->requireOpen("finish");
        // A failed sync throws with the file still open, so close() is still needed to release it.
        if (state->io.sync(state->fd) != 0)
            throw FileSystemError(QStringLiteral("sync"), state->path, errno);
        std::optional<QString> digest;
        if (state->hash)
            digest = QString::fromLatin1(state->hash->result().toHex());
        // Cleared before the close call, so a failing close can't lead to a second close of a
        // number the system may have reused.
        const int fd = std::exchange(state->fd, -1);
        state->hash.reset();
        if (::close(fd) != 0 && errno != EINTR)
            throw FileSystemError(QStringLiteral("close"), state->path, errno);
        return digest;
    });
    co_return co_await std::move(finishing);
}

void DownloadFileWriter::close() {
    // Only tries the lock, so the caller doesn't wait for a worker job's disk work.
    std::unique_lock lock(m_state->mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        m_state->closeWanted = true;
        return;
    }
    m_state->closeLocked();
}

}  // namespace kx

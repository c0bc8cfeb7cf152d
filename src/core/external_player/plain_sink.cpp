#include "core/external_player/plain_sink.h"

#include "core/external_player/plain_download_text.h"
#include "core/offline/file_system_error.h"
#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace kx {

namespace {

// The open partial file. Only the worker jobs touch it, one job after the other: the
// sink starts a job once the one before it has ended.
struct PlainPartFile {
    QString path;
    int fd = -1;

    ~PlainPartFile() { close(); }

    void openFor(bool append) {
        if (fd >= 0)
            return;
        const QByteArray native = QFile::encodeName(path);
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
        if (fd < 0)
            throw FileSystemError(QStringLiteral("open"), path, errno);
    }

    void write(const QByteArrayList& block) {
        for (const QByteArray& piece : block) {
            qsizetype at = 0;
            while (at < piece.size()) {
                const ssize_t n = ::write(fd, piece.constData() + at, std::size_t(piece.size() - at));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw FileSystemError(QStringLiteral("write"), path, n < 0 ? errno : EIO);
                at += n;
            }
        }
    }

    // Closes the file; false with errno set when the system reports a failure.
    bool close() {
        if (fd < 0)
            return true;
        const int closing = std::exchange(fd, -1);
        return ::close(closing) == 0 || errno == EINTR;
    }
};

class FilePlainSink final : public PlainSink {
public:
    FilePlainSink(QString folder, QString fileName)
        : m_folder(std::move(folder)), m_fileName(std::move(fileName)), m_file(std::make_shared<PlainPartFile>()) {
        m_file->path = m_folder + QLatin1Char('/') + m_fileName + QStringLiteral(".part");
        const QFileInfo part(m_file->path);
        m_bytes = part.exists() ? part.size() : 0;
    }

    qint64 offset() const override { return m_bytes; }
    QString displayPath() const override { return m_folder + QLatin1Char('/') + m_fileName; }

    QCoro::Task<> write(QByteArrayList block) override {
        QCoro::Task<> settling = settle();
        co_await std::move(settling);
        qint64 size = 0;
        for (const QByteArray& piece : std::as_const(block))
            size += piece.size();
        const bool append = m_bytes > 0;
        m_bytes += size;
        // Opened by the first block and kept open between blocks; the block goes, and is
        // freed, on the worker.
        m_pending = runOnWorker([file = m_file, block = std::move(block), append]() mutable {
            file->openFor(append);
            file->write(block);
            block.clear();
        });
    }

    QCoro::Task<QString> finish() override {
        QCoro::Task<> settling = settle();
        co_await std::move(settling);
        QFuture<QString> finishing = runOnWorker([file = m_file, folder = m_folder, fileName = m_fileName] {
            if (!file->close())
                throw FileSystemError(QStringLiteral("close"), file->path, errno);
            const QString target = freePlainPath(folder, fileName);
            if (!QFile::rename(file->path, target))
                throw FileSystemError(QStringLiteral("rename"), file->path, errno);
            return target;
        });
        co_return co_await std::move(finishing);
    }

    QCoro::Task<> restart() override {
        QCoro::Task<> settling = settleQuiet();
        co_await std::move(settling);
        m_bytes = 0;
        QFuture<void> removing = runOnWorker([file = m_file] {
            file->close();
            if (QFileInfo::exists(file->path) && !QFile::remove(file->path))
                throw FileSystemError(QStringLiteral("remove"), file->path, errno);
        });
        co_await std::move(removing);
    }

    QCoro::Task<> abort() override {
        QCoro::Task<> settling = settleQuiet();
        co_await std::move(settling);
        QFuture<void> closing = runOnWorker([file = m_file] { file->close(); });
        co_await std::move(closing);
    }

private:
    // Waits for the block being written; its failure fails here.
    QCoro::Task<> settle() {
        if (!m_pending)
            co_return;
        QFuture<void> pending = *std::exchange(m_pending, std::nullopt);
        co_await std::move(pending);
    }

    QCoro::Task<> settleQuiet() {
        try {
            QCoro::Task<> settling = settle();
            co_await std::move(settling);
        } catch (...) {
        }
    }

    QString m_folder;
    QString m_fileName;
    std::shared_ptr<PlainPartFile> m_file;
    std::optional<QFuture<void>> m_pending;
    qint64 m_bytes = 0;
};

}  // namespace

FilePlainSinkFactory::FilePlainSinkFactory(std::function<QString()> folder) : m_folder(std::move(folder)) {}

std::unique_ptr<PlainSink> FilePlainSinkFactory::open(const QString& fileName) {
    const QString folder = m_folder();
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("mkdir"), folder, errno);
    return std::make_unique<FilePlainSink>(folder, fileName);
}

}  // namespace kx

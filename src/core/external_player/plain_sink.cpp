#include "core/external_player/plain_sink.h"

#include "core/external_player/plain_download_text.h"
#include "core/offline/file_system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace kx {

namespace {

class FilePlainSink final : public PlainSink {
public:
    FilePlainSink(QString folder, QString fileName)
        : m_folder(std::move(folder)), m_fileName(std::move(fileName)),
          m_partPath(m_folder + QLatin1Char('/') + m_fileName + QStringLiteral(".part")) {
        const QFileInfo part(m_partPath);
        m_bytes = part.exists() ? part.size() : 0;
    }
    ~FilePlainSink() override { close(); }

    qint64 offset() const override { return m_bytes; }
    QString displayPath() const override { return m_folder + QLatin1Char('/') + m_fileName; }

    void write(const QByteArrayList& block) override {
        if (!m_file) {
            // Opened once and kept open between blocks.
            m_file = std::make_unique<QFile>(m_partPath);
            const QIODevice::OpenMode mode =
                m_bytes > 0 ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
            if (!m_file->open(mode)) {
                const int error = errno;
                m_file.reset();
                throw FileSystemError(QStringLiteral("open"), m_partPath, error);
            }
        }
        for (const QByteArray& piece : block) {
            if (m_file->write(piece) != piece.size())
                throw FileSystemError(QStringLiteral("write"), m_partPath, errno);
            m_bytes += piece.size();
        }
    }

    QString finish() override {
        if (m_file) {
            const bool flushed = m_file->flush();
            const int error = errno;
            close();
            if (!flushed)
                throw FileSystemError(QStringLiteral("flush"), m_partPath, error);
        }
        const QString target = freePlainPath(m_folder, m_fileName);
        if (!QFile::rename(m_partPath, target))
            throw FileSystemError(QStringLiteral("rename"), m_partPath, errno);
        return target;
    }

    void restart() override {
        close();
        m_bytes = 0;
        if (QFileInfo::exists(m_partPath) && !QFile::remove(m_partPath))
            throw FileSystemError(QStringLiteral("remove"), m_partPath, errno);
    }

    void abort() override { close(); }

private:
    void close() {
        if (m_file)
            m_file->close();
        m_file.reset();
    }

    QString m_folder;
    QString m_fileName;
    QString m_partPath;
    std::unique_ptr<QFile> m_file;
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

/*
 * Decides whether a downloaded file may be installed, by hashing it on a worker and comparing the
 * result with the release's digest. The Debian installer awaits this check before its hand-over,
 * and the downloader uses the same hash for files already on disk.
 */
#include "core/update/installer_file_check.h"

#include "core/update/app_installer.h"
#include "platform/async/run_on_worker.h"
#include "platform/crypto/sha256_hasher.h"

#include <QCoro/QCoroFuture>
#include <QFile>

namespace kx {

UpdateChecksumException::UpdateChecksumException(QString expected, QString actual)
    : std::runtime_error(("UpdateChecksumException(expected: " + expected + ", actual: " + actual + ")").toStdString()),
      m_expected(std::move(expected)),
      m_actual(std::move(actual)) {}

QCoro::Task<QString> sha256OfFile(QString file) {
    // Captures the path by value, as the worker runs this while the coroutine is suspended.
    const auto hashFile = [file] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + file + ": " + in.errorString()).toStdString());
        Sha256Hasher hash;
        while (!in.atEnd()) {
            // At most 1 MiB (1 << 20 bytes) per read, so memory use does not grow with the
            // package.
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw std::runtime_error(("cannot read " + file + ": " + in.errorString()).toStdString());
            hash.addData(QByteArrayView(chunk));
        }
        return QString::fromLatin1(hash.result().toHex());
    };
    QFuture<QString> hashing = runOnWorker(hashFile);
    co_return co_await hashing;
}

QCoro::Task<> verifyInstallerFile(QString file, ReleaseInfo release) {
    if (!QFile::exists(file))
        throw AppInstallException(QStringLiteral("bad_file"),
                                  QStringLiteral("Không thấy file cài. Bấm Tải lại để tải bản mới."));
    // The computed digest is lower-case, so the release's text takes that form first: "AB" would
    // not equal "ab".
    const QString expected = release.sha256.trimmed().toLower();
    QCoro::Task<QString> hashing = sha256OfFile(file);
    const QString actual = co_await std::move(hashing);
    if (actual == expected)
        co_return;
    QFile::remove(file);  // a failed deletion changes nothing for the caller
    throw UpdateChecksumException(expected, actual);
}

}  // namespace kx

/*
 * Settles which certificate authorities media connections accept, as a file path for one reader
 * and as a Qt trust for the other. The path is worked out once a process and then kept: the system
 * bundle itself when no development CA is set, else a joined copy. If the extra CA cannot be
 * opened, or the copy cannot be written, the system bundle's path is given instead.
 */
#include "core/network/media_trust.h"

#include "build_settings.h"
#include "core/build_setting.h"
#include "core/network/platform_transport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace kx {

namespace {

const QString systemCaBundlePath = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

QString joinedMediaTrustFile(const QString& extraCaPath) {
    QFile system(systemCaBundlePath);
    QFile extra(extraCaPath);
    if (!extra.open(QIODevice::ReadOnly))
        return systemCaBundlePath;
    QByteArray pem = system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray();
    // A bundle without a final line break would otherwise run its last END line into the next
    // BEGIN line.
    pem += '\n';
    pem += extra.readAll();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/media-trust");
    if (!QDir().mkpath(folder))
        return systemCaBundlePath;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The new file replaces the old one only at commit, so a failed write leaves an earlier bundle
    // whole.
    QSaveFile out(folder + QStringLiteral("/ca-bundle.pem"));
    if (!out.open(QIODevice::WriteOnly) || out.write(pem) != pem.size() || !out.commit())
        return systemCaBundlePath;
    return folder + QStringLiteral("/ca-bundle.pem");
}

}  // namespace

QString mediaTrustCaFile() {
    static std::once_flag once;
    static QString path;
    std::call_once(once, [] {
        const QString extra = buildSetting("KORVANTA_DEV_EXTRA_CA", build::devExtraCa);
        path = extra.isEmpty() ? systemCaBundlePath : joinedMediaTrustFile(extra);
    });
    return path;
}

http::TlsTrust mediaTrust() {
    return platformTrust();
}

}  // namespace kx

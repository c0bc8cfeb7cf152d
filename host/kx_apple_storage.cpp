#include "kx_apple_storage.h"

#include "folder_bookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace korvanta_host {

namespace {

const QString badArgs = QStringLiteral("BAD_ARGS");
const QString missingPath = QStringLiteral("Thiếu đường dẫn");
const QString missingBookmark = QStringLiteral("Thiếu bookmark");

std::optional<struct statvfs> volumeOf(const QString& path) {
    struct statvfs info {};
    const QByteArray native = QFile::encodeName(KxAppleStorage::existingPath(path));
    if (::statvfs(native.constData(), &info) != 0)
        return std::nullopt;
    return info;
}

}  // namespace

QSet<QString>& KxAppleStorage::accessing() {
    static QSet<QString> paths;
    return paths;
}

void KxAppleStorage::registerOn(kx::BinaryMessenger& messenger) {
    kx::MethodChannel(QString::fromLatin1(channelName), &messenger).setMethodCallHandler(&KxAppleStorage::handle);
}

void KxAppleStorage::handle(const kx::MethodCall& call, const kx::MethodResult& result) {
    if (call.arguments.metaType().id() != QMetaType::QVariantMap || call.arguments.toMap().isEmpty()) {
        result.error(badArgs, missingPath);
        return;
    }
    const QVariantMap arguments = call.arguments.toMap();
    const QVariant pathValue = arguments.value(QStringLiteral("path"));
    const QString path = pathValue.toString();
    if (pathValue.metaType().id() != QMetaType::QString || !path.startsWith(QLatin1Char('/'))) {
        result.error(badArgs, missingPath);
        return;
    }
    if (call.method == QLatin1String("freeBytes")) {
        result.success(freeBytes(path));
    } else if (call.method == QLatin1String("excludeFromBackup")) {
        result.success(excludeFromBackup(path));
    } else if (call.method == QLatin1String("space")) {
        result.success(space(path));
    } else if (call.method == QLatin1String("bookmarkCreate")) {
        result.success(bookmarkCreate(path));
    } else if (call.method == QLatin1String("bookmarkResolve")) {
        const QVariant bookmark = arguments.value(QStringLiteral("bookmark"));
        if (bookmark.metaType().id() != QMetaType::QString)
            result.error(badArgs, missingBookmark);
        else
            result.success(bookmarkResolve(bookmark.toString()));
    } else {
        result.notImplemented();
    }
}

QString KxAppleStorage::existingPath(const QString& path) {
    QString current = QDir::cleanPath(path);
    while (!QFileInfo::exists(current) && current != QLatin1String("/"))
        current = QFileInfo(current).path();
    return current;
}

QVariant KxAppleStorage::freeBytes(const QString& path) {
    const auto volume = volumeOf(path);
    if (!volume)
        return {};
    return qint64(volume->f_bavail) * qint64(volume->f_frsize);
}

QVariant KxAppleStorage::space(const QString& path) {
    const auto volume = volumeOf(path);
    if (!volume)
        return {};
    return QVariantMap{
        {QStringLiteral("free"), qint64(volume->f_bavail) * qint64(volume->f_frsize)},
        {QStringLiteral("total"), qint64(volume->f_blocks) * qint64(volume->f_frsize)},
    };
}

QVariant KxAppleStorage::bookmarkCreate(const QString& path) {
    const auto token = createFolderBookmark(path);
    if (!token)
        return {};
    return QString::fromLatin1(token->toBase64());
}

QVariant KxAppleStorage::bookmarkResolve(const QString& bookmark) {
    const auto decoded = QByteArray::fromBase64Encoding(bookmark.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || bookmark.isEmpty())
        return {};
    const auto folder = resolveFolderBookmark(*decoded);
    if (!folder)
        return {};
    bool ok = true;
    if (!accessing().contains(folder->path)) {
        // Linux has no security-scoped access to start: the folder is usable when this
        // process may read and write it.
        const QByteArray native = QFile::encodeName(folder->path);
        if (::access(native.constData(), R_OK | W_OK) == 0)
            accessing().insert(folder->path);
        else
            ok = false;
    }
    return QVariantMap{
        {QStringLiteral("path"), folder->path},
        {QStringLiteral("stale"), folder->stale},
        {QStringLiteral("ok"), ok},
    };
}

bool KxAppleStorage::excludeFromBackup(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    static constexpr char value[] = "false";
    return ::setxattr(native.constData(), backupAttribute, value, sizeof value - 1, 0) == 0;
}

}  // namespace korvanta_host

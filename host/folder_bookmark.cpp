#include "folder_bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvanta_host {

namespace {

constexpr char tokenKind[] = "korvanta-folder-bookmark";

struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    std::optional<qint64> birthNs;  // not every file system keeps it

    bool sameFolder(const FolderIdentity& other) const {
        if (device != other.device || inode != other.inode)
            return false;
        // Inode numbers are reused: where both birth times are known they must agree.
        return !birthNs || !other.birthNs || *birthNs == *other.birthNs;
    }
};

std::optional<FolderIdentity> identityOf(const QString& path) {
    struct statx info {};
    const QByteArray native = QFile::encodeName(path);
    if (statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.stx_mode))
        return std::nullopt;
    FolderIdentity identity;
    identity.device = (quint64(info.stx_dev_major) << 32) | info.stx_dev_minor;
    identity.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME)
        identity.birthNs = qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
    return identity;
}

// A folder renamed within its parent folder is found by its identity.
std::optional<QString> findRenamed(const QString& oldPath, const FolderIdentity& identity) {
    const QDir parent = QFileInfo(oldPath).dir();
    const QStringList names = parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString candidate = parent.filePath(name);
        const auto found = identityOf(candidate);
        if (found && found->sameFolder(identity))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> createFolderBookmark(const QString& path) {
    const auto identity = identityOf(path);
    if (!identity)
        return std::nullopt;
    QJsonObject token{
        {QStringLiteral("kind"), QLatin1String(tokenKind)},
        {QStringLiteral("path"), path},
        {QStringLiteral("device"), QString::number(identity->device)},
        {QStringLiteral("inode"), QString::number(identity->inode)},
    };
    if (identity->birthNs)
        token.insert(QStringLiteral("birth"), QString::number(*identity->birthNs));
    return QJsonDocument(token).toJson(QJsonDocument::Compact);
}

std::optional<ResolvedFolder> resolveFolderBookmark(const QByteArray& token) {
    const QJsonObject object = QJsonDocument::fromJson(token).object();
    if (object.value(QStringLiteral("kind")).toString() != QLatin1String(tokenKind))
        return std::nullopt;
    const QString path = object.value(QStringLiteral("path")).toString();
    bool deviceOk = false;
    bool inodeOk = false;
    FolderIdentity recorded;
    recorded.device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
    recorded.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
    if (object.contains(QStringLiteral("birth"))) {
        bool birthOk = false;
        recorded.birthNs = object.value(QStringLiteral("birth")).toString().toLongLong(&birthOk);
        if (!birthOk)
            return std::nullopt;
    }
    if (!path.startsWith(QLatin1Char('/')) || !deviceOk || !inodeOk)
        return std::nullopt;

    const auto atPath = identityOf(path);
    if (atPath && atPath->sameFolder(recorded))
        return ResolvedFolder{path, false};
    if (const auto renamed = findRenamed(path, recorded))
        return ResolvedFolder{*renamed, true};
    if (atPath)
        return ResolvedFolder{path, true};  // another folder now stands at that path
    return std::nullopt;
}

}  // namespace korvanta_host

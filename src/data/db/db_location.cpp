#include "data/db/db_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include <sys/stat.h>

namespace kx {

namespace {

QString normalizedFolder(const QString& folder) {
    QString path = QFileInfo(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The folders it creates are the user's alone (the app's private data); folders that
// exist keep their mode.
void createFolder(const QString& folder) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
    if (!QFileInfo(absolute).isDir())
        fail(QStringLiteral("cannot create folder %1").arg(folder));
}

// Removes a file in the way of a copy; a folder in the way is an error.
void removeExisting(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() || !QFile::remove(path))
        fail(QStringLiteral("cannot replace %1").arg(path));
}

void copyOverwriting(const QString& from, const QString& to) {
    removeExisting(to);
    QFile source(from);
    if (!source.copy(to))
        fail(QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, source.errorString()));
}

}  // namespace

QStringList databaseSideSuffixes() {
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

DatabaseFolders platformDatabaseFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

const Provider<DatabaseFolders> databaseFoldersProvider("databaseFoldersProvider",
                                                        [](Ref&) { return platformDatabaseFolders(); });

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool isSamePath(const QString& a, const QString& b) {
    return normalizedFolder(a) == normalizedFolder(b);
}

void deleteLegacyDatabaseFiles(const QString& folder) {
    const QString main = joinPath(folder, databaseFileName);
    QStringList files{main};
    for (const QString& suffix : databaseSideSuffixes())
        files << main + suffix;
    for (const QString& file : files) {
        if (QFileInfo::exists(file))
            QFile::remove(file);  // a file that stays is left; the next one is tried
    }
}

bool migrateLegacyDatabase(const QString& legacyFolder, const QString& targetFolder) {
    if (isSamePath(legacyFolder, targetFolder))
        return false;
    const QString legacy = joinPath(legacyFolder, databaseFileName);
    const QString target = joinPath(targetFolder, databaseFileName);
    if (!QFileInfo::exists(legacy))
        return false;
    if (QFileInfo::exists(target)) {
        // The database in the support folder wins; the legacy one is dropped unread.
        deleteLegacyDatabaseFiles(legacyFolder);
        return false;
    }
    createFolder(targetFolder);
    for (const QString& suffix : databaseSideSuffixes()) {
        if (QFileInfo::exists(legacy + suffix))
            copyOverwriting(legacy + suffix, target + suffix);
        else
            removeExisting(target + suffix);  // a stale side file must not meet the moved one
    }
    // The main file arrives whole or not at all.
    const QString moving = target + QStringLiteral(".moving");
    copyOverwriting(legacy, moving);
    if (!QFile::rename(moving, target))
        fail(QStringLiteral("cannot rename %1 to %2").arg(moving, target));
    deleteLegacyDatabaseFiles(legacyFolder);
    return true;
}

QString prepareDatabaseDirectory(const DatabaseFolders& folders) {
    if (folders.support.isEmpty())
        fail(QStringLiteral("the platform gives no application-support folder"));
    const QString support = folders.support;
    const QString legacy = folders.documents;
    try {
        createFolder(support);
        if (!legacy.isEmpty())
            migrateLegacyDatabase(legacy, support);
        return support;
    } catch (...) {
        if (legacy.isEmpty())
            return support;
        // An unmoved legacy database stays in use until a later start moves it.
        const bool legacyOnly = QFileInfo::exists(joinPath(legacy, databaseFileName)) &&
                                !QFileInfo::exists(joinPath(support, databaseFileName));
        return legacyOnly ? legacy : support;
    }
}

}  // namespace kx

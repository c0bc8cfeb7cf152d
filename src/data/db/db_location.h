// Where the database file lives, and the one-time move of a database that an earlier
// build kept in the user's documents folder.
#pragma once

#include "platform/provider/provider.h"

#include <QString>
#include <QStringList>

namespace kx {

// The database file's name; SQLite's side files add "-wal", "-shm" or "-journal".
inline const QString databaseFileName = QStringLiteral("korvanta.sqlite");
// The side-file suffixes, in the order the move copies them.
QStringList databaseSideSuffixes();

// The platform folders the database needs. An empty text means the platform has none.
struct DatabaseFolders {
    QString support;    // the application-support folder
    QString documents;  // the user's documents folder (the legacy location)
    bool operator==(const DatabaseFolders&) const = default;
};

// The folders this platform gives: the application's XDG data folder and the documents
// folder. Tests override it with temporary folders.
extern const Provider<DatabaseFolders> databaseFoldersProvider;
DatabaseFolders platformDatabaseFolders();

// A folder and a name joined: "/" is added unless the folder already ends with one.
QString joinPath(const QString& folder, const QString& name);
// Whether two folders are the same path: absolute, "\" read as "/", trailing "/" ignored.
bool isSamePath(const QString& a, const QString& b);

// Deletes "korvanta.sqlite" and its side files in `folder`, each when present; a file
// that cannot be deleted is skipped and the next one tried.
void deleteLegacyDatabaseFiles(const QString& folder);

// Moves the legacy database with its side files from `legacyFolder` to `targetFolder`;
// true when it was moved. When the target already holds a database, the legacy files
// are deleted unread. Throws std::runtime_error when a copy or rename fails, leaving
// the legacy files in place. These functions block on the disk: the database calls
// them on its worker thread.
bool migrateLegacyDatabase(const QString& legacyFolder, const QString& targetFolder);

// Creates the support folder and moves a legacy database into it; answers the folder
// the database is to be opened in: the support folder, or the legacy folder when the
// move failed and the legacy file is the only one. Throws when the platform gives no
// support folder.
QString prepareDatabaseDirectory(const DatabaseFolders& folders);

}  // namespace kx

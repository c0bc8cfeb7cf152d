// Folder bookmarks, Linux edition: a token that records a folder's path and identity
// (device, inode and, where the file system keeps it, birth time). Resolving finds the
// folder again at its path, or renamed within the same parent folder; a folder that was
// replaced by another one at the same path resolves as stale, and one that is gone does
// not resolve.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvanta_host {

struct ResolvedFolder {
    QString path;
    bool stale = false;  // moved or replaced: a new bookmark should be made
};

// Nothing when `path` is not an existing folder.
std::optional<QByteArray> createFolderBookmark(const QString& path);
// Nothing when the token is not one of ours or the folder cannot be found.
std::optional<ResolvedFolder> resolveFolderBookmark(const QByteArray& token);

}  // namespace korvanta_host

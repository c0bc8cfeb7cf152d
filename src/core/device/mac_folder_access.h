// Keeps access to the folders the user picked across restarts: a bookmark of each,
// made by the host, is stored in the application-support folder and resolved again at
// start-up. At most the 8 most recently remembered folders are kept.
//
// Bookmark file: one JSON object, folder path -> bookmark text, members oldest first.
// It is replaced whole through a temporary file, and every read-modify-write of it runs
// in one queue, so concurrent remembers and a late restore never lose each other's
// folders.
#pragma once

#include "platform/async/serial_queue.h"
#include "platform/channel/method_channel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kx {

struct MacBookmarkResolved {
    QString path;  // where the folder is now
    bool stale = false;  // the bookmark should be made again
    bool ok = false;  // the app can use the folder now
    bool operator==(const MacBookmarkResolved&) const = default;
};

// The host's bookmark methods on the storage channel. Never fails: any other answer
// and any failure give nothing.
class MethodChannelMacBookmarks {
public:
    // Without a messenger the App's link to its host is used.
    explicit MethodChannelMacBookmarks(BinaryMessenger* messenger = nullptr);

    // A non-empty bookmark text, or nothing.
    QCoro::Task<std::optional<QString>> create(const QString& path) const;
    // Needs a map whose "path" is a text; "stale" and "ok" count only when exactly true.
    QCoro::Task<std::optional<MacBookmarkResolved>> resolve(const QString& path, const QString& bookmark) const;

private:
    MethodChannel m_channel;
};

class MacFolderAccess {
public:
    static constexpr int maxFolders = 8;
    static constexpr char fileName[] = "mac-folder-bookmarks.json";

    explicit MacFolderAccess(QString bookmarkFile, MethodChannelMacBookmarks bookmarks = MethodChannelMacBookmarks());

    const QString& bookmarkFile() const { return m_file; }

    // Stores a fresh bookmark of `folder` as the newest member, dropping the oldest
    // beyond 8. Does nothing when the host makes no bookmark. Never fails.
    QCoro::Task<> remember(const QString& folder) const;

    // Resolves every remembered folder, oldest first, and answers those usable now
    // (at their current place). A folder that moved or whose bookmark went stale is
    // stored again under its current place with a fresh bookmark; one that cannot be
    // resolved stays in the file for the next start. Never fails. Each operation keeps
    // what it needs, so one still running may outlive this object.
    QCoro::Task<QStringList> restoreAll() const;

private:
    QString m_file;
    MethodChannelMacBookmarks m_bookmarks;
    SerialQueue m_writes;
};

// A MacFolderAccess over the bookmark file in the application-support folder.
QCoro::Task<std::shared_ptr<MacFolderAccess>> macFolderAccess();

}  // namespace kx

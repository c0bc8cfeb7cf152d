// The file-system channel "vn.korvanta.app/apple_storage": free and volume space,
// folder bookmarks and exclusion from backup, answered for the App on Linux.
//
// Every call needs a map of string keys with a "path" that is a non-empty absolute path;
// otherwise it is answered with the error "BAD_ARGS". The path is checked before the
// method name. A failed system call is answered with null (false for
// "excludeFromBackup").
//
// The file-system work runs on worker threads and the answer is given from the UI
// thread once it is done, so a hung mount holds a worker, never the window.
#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

class QThreadPool;

namespace korvanta_host {

class KxAppleStorage {
public:
    static constexpr char channelName[] = "vn.korvanta.app/apple_storage";

    KxAppleStorage() = delete;

    // Installs the call handler on `messenger` for the rest of the run. The file-system
    // work runs on `workers`, the channel's own pool unless a test gives one; it must
    // outlive the calls.
    static void registerOn(kx::BinaryMessenger& messenger, QThreadPool* workers = nullptr);
    // Checks the arguments at once; the work goes to `workers` and `result` is answered
    // on this (the UI) thread when it is done.
    static void handle(const kx::MethodCall& call, const kx::MethodResult& result, QThreadPool& workers);

    // The path itself when it exists, else its nearest existing ancestor ("/" at worst).
    static QString existingPath(const QString& path);
    // Free bytes of the volume (what an unprivileged user may still write), or null.
    static QVariant freeBytes(const QString& path);
    // {"free", "total"} of the volume, or null.
    static QVariant space(const QString& path);
    // A bookmark of the folder at the path itself, in standard base64, or null.
    static QVariant bookmarkCreate(const QString& path);
    // {"path", "stale", "ok"} for a bookmark, or null. Reads and grows the set of usable
    // folders: UI thread only.
    static QVariant bookmarkResolve(const QString& bookmark);
    // The two halves of bookmarkResolve: finding the folder (any thread) ...
    struct FoundFolder {
        QString path;
        bool stale = false;
        bool readWritable = false;  // by this process, now
    };
    static std::optional<FoundFolder> findBookmarkedFolder(const QString& bookmark);
    // ... and the answer, which grants lasting access to a usable folder (UI thread).
    static QVariant grantAccess(const std::optional<FoundFolder>& found);
    // Creates the folder with its parents and marks it with the extended attribute
    // "user.xdg.robots.backup" = "false", which backup tools read as "do not back up".
    static bool excludeFromBackup(const QString& path);

    static constexpr char backupAttribute[] = "user.xdg.robots.backup";

private:
    // Folders this run resolved and found usable; they stay usable until it ends.
    static QSet<QString>& accessing();
};

}  // namespace korvanta_host

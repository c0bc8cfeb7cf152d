/*
 * Stores host-made folder bookmarks in a small JSON file and turns them back into usable folders
 * at start-up. The file's member order is its record of age, so it is read and written by
 * hand-kept order and cut from the front. Remembering and restoring both talk to the host first,
 * then take a turn in the shared queue, read the file afresh, change the list and write it whole.
 * File work runs on a worker, and the coroutines take their arguments by value so they can outlast
 * the object that began them.
 */
#include "core/device/mac_folder_access.h"

#include "core/device/host_channel_names.h"
#include "platform/async/run_on_worker.h"
#include "platform/channel/standard_message_codec.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>
#include <utility>

namespace kx {

namespace {

// The bookmark file's members in file order.
using BookmarkList = QList<std::pair<QString, QString>>;

qsizetype indexOf(const BookmarkList& list, const QString& path) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].first == path)
            return i;
    }
    return -1;
}

// Makes `path` the newest member.
void putLast(BookmarkList& list, const QString& path, const QString& bookmark) {
    // Removing the old entry first keeps each path in the list once and moves a folder remembered
    // again to the end, away from the cut.
    if (const qsizetype at = indexOf(list, path); at >= 0)
        list.removeAt(at);
    list.append({path, bookmark});
}

// Members are ordered oldest first, so the surplus is taken from the front: with 10 members the
// first 2 go.
void keepNewest(BookmarkList& list) {
    while (list.size() > MacFolderAccess::maxFolders)
        list.removeFirst();
}

// QJsonObject sorts its keys: the file's order is taken from the text itself, which
// has already parsed as an object.
QStringList topLevelKeysInOrder(const QByteArray& json) {
    // Walks the bytes once, tracking nesting depth and whether the next string is a key. In
    // {"/b":"x","/a":"y"} the opening brace announces a key, "/b" is taken and clears the flag,
    // "x" is passed over, and the comma announces "/a". The result is "/b", "/a", where
    // QJsonObject would give "/a" first.
    QStringList keys;
    int depth = 0;
    bool keyNext = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            // A backslash skips the character after it as well, so an escaped quote does not end
            // the string.
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (depth == 1 && keyNext) {
                // The raw token may hold escapes, and the JSON reader decodes them so that the key
                // matches the one in the parsed object. It is wrapped in an array because
                // QJsonDocument takes only an array or an object at the top level.
                const QByteArray token = "[" + json.mid(i, end - i + 1) + "]";
                keys.append(QJsonDocument::fromJson(token).array().first().toString());
                keyNext = false;
            }
            // Continues from the closing quote, so braces, brackets and commas inside a path or
            // bookmark do not disturb the depth or the flag.
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            // Only the outermost brace announces a key; strings in nested values are passed over,
            // and the next comma at depth 1 sets the flag again.
            keyNext = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return keys;
}

// Missing, unreadable or not a JSON object: no members. Members whose value is not a
// text are dropped.
BookmarkList readBookmarks(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = in.readAll();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    BookmarkList list;
    for (const QString& key : topLevelKeysInOrder(text)) {
        const QJsonValue value = object.value(key);
        // A key that occurs twice in the text is listed once, at its first place, which keeps the
        // rule of one member per path.
        if (value.isString() && indexOf(list, key) < 0)
            list.append({key, value.toString()});
    }
    return list;
}

QByteArray jsonString(const QString& text) {
    // The text is serialized as a one-element array and the two brackets are cut off, which leaves
    // a quoted string with its escapes done by Qt.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Written to a temporary file beside it, synced, then renamed over it: a crash leaves
// the old file or the new one, never a mix. Failures are ignored.
void writeBookmarks(const QString& file, const BookmarkList& list) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray json = "{";
    for (const auto& [path, bookmark] : list) {
        if (json.size() > 1)
            json += ',';
        json += jsonString(path) + ':' + jsonString(bookmark);
    }
    json += '}';
    QSaveFile out(file);
    // A short write counts as a failure too. Cancelling leaves the existing file in place, since
    // only commit puts the new one over it.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size()) {
        out.cancelWriting();
        return;
    }
    out.commit();
}

// The work is named before it is awaited: g++ 12 destroys a capturing lambda built
// inside a co_await expression twice.
QCoro::Task<BookmarkList> load(QString file) {
    try {
        const auto read = [file] { return readBookmarks(file); };
        co_return co_await runOnWorker(read);
    } catch (...) {
        co_return BookmarkList();
    }
}

QCoro::Task<> store(QString file, BookmarkList list) {
    try {
        const auto write = [file, list] { writeBookmarks(file, list); };
        co_await runOnWorker(write);
    } catch (...) {
    }
}

QVariantMap bookmarkArguments(const QString& path) {
    return {{QStringLiteral("path"), path}};
}

QCoro::Task<std::optional<QString>> createBookmark(MethodChannel channel, QString path) {
    try {
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("bookmarkCreate"), bookmarkArguments(path));
        if (answer.metaType().id() == QMetaType::QString && !answer.toString().isEmpty())
            co_return answer.toString();
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<MacBookmarkResolved>> resolveBookmark(MethodChannel channel, QString path,
                                                                QString bookmark) {
    try {
        QVariantMap arguments = bookmarkArguments(path);
        arguments.insert(QStringLiteral("bookmark"), bookmark);
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("bookmarkResolve"), arguments);
        const std::optional<QVariantMap> map = stringKeyedEntries(answer);
        if (map) {
            const QVariant resolvedPath = map->value(QStringLiteral("path"));
            if (resolvedPath.metaType().id() == QMetaType::QString) {
                // The type is checked as well as the value, so a 1 or the text "true" counts as
                // false.
                auto exactlyTrue = [](const QVariant& v) { return v.metaType().id() == QMetaType::Bool && v.toBool(); };
                co_return MacBookmarkResolved{resolvedPath.toString(), exactlyTrue(map->value(QStringLiteral("stale"))),
                                              exactlyTrue(map->value(QStringLiteral("ok")))};
            }
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<> rememberFolder(QString file, MethodChannelMacBookmarks bookmarks, SerialQueue writes, QString folder) {
    // The host is asked before a turn is taken, so a slow answer does not hold up other writers of
    // the file.
    const std::optional<QString> bookmark = co_await bookmarks.create(folder);
    if (!bookmark)
        co_return;
    // Held until the function ends, so that reading, changing and writing the file form one step.
    // Loading before the turn could write back a list that lacks another caller's folder.
    const SerialQueue::Turn turn = co_await writes.acquire();
    BookmarkList list = co_await load(file);
    putLast(list, folder, *bookmark);
    keepNewest(list);
    co_await store(file, list);
}

// A member that resolved elsewhere or stale, with its fresh bookmark.
struct Renewal {
    QString oldPath;
    // The text that was resolved, compared later with the file's to see whether the old member is
    // still the same one.
    QString oldBookmark;
    QString path;
    QString bookmark;
};

QCoro::Task<QStringList> restoreFolders(QString file, MethodChannelMacBookmarks bookmarks, SerialQueue writes) {
    const BookmarkList remembered = co_await load(file);
    QStringList usable;
    QList<Renewal> renewals;
    for (const auto& [path, bookmark] : remembered) {
        const std::optional<MacBookmarkResolved> resolved = co_await bookmarks.resolve(path, bookmark);
        // Skipped folders get no renewal, so nothing here removes their member from the file.
        if (!resolved || !resolved->ok)
            continue;
        usable.append(resolved->path);
        // Place and bookmark are still good, so nothing needs rewriting; when this holds for every
        // usable folder, the file is not written at all.
        if (!resolved->stale && resolved->path == path)
            continue;
        // Without a fresh bookmark the folder still counts as usable for this run, and its old
        // member stays as it was.
        if (const std::optional<QString> fresh = co_await bookmarks.create(resolved->path))
            renewals.append({path, bookmark, resolved->path, *fresh});
    }
    if (renewals.isEmpty())
        co_return usable;

    // Resolving may have taken long (start-up stops waiting after a few seconds): the
    // file is read again so that folders remembered meanwhile are kept, and a member
    // rewritten meanwhile is left as it now is.
    const SerialQueue::Turn turn = co_await writes.acquire();
    BookmarkList current = co_await load(file);
    for (const Renewal& renewal : renewals) {
        const qsizetype at = indexOf(current, renewal.oldPath);
        if (at >= 0 && current[at].second == renewal.oldBookmark)
            current.removeAt(at);
        // A renewed folder becomes the newest member. If /old moved to /new and its member is
        // unchanged, /old is removed and /new is added at the end.
        putLast(current, renewal.path, renewal.bookmark);
    }
    keepNewest(current);
    co_await store(file, current);
    co_return usable;
}

}  // namespace

MethodChannelMacBookmarks::MethodChannelMacBookmarks(BinaryMessenger* messenger)
    : m_channel(QString::fromLatin1(appleStorageChannel), messenger) {}

QCoro::Task<std::optional<QString>> MethodChannelMacBookmarks::create(const QString& path) const {
    return createBookmark(m_channel, path);
}

QCoro::Task<std::optional<MacBookmarkResolved>> MethodChannelMacBookmarks::resolve(const QString& path,
                                                                                   const QString& bookmark) const {
    return resolveBookmark(m_channel, path, bookmark);
}

MacFolderAccess::MacFolderAccess(QString bookmarkFile, MethodChannelMacBookmarks bookmarks)
    : m_file(std::move(bookmarkFile)), m_bookmarks(std::move(bookmarks)) {}

QCoro::Task<> MacFolderAccess::remember(const QString& folder) const {
    return rememberFolder(m_file, m_bookmarks, m_writes, folder);
}

QCoro::Task<QStringList> MacFolderAccess::restoreAll() const {
    return restoreFolders(m_file, m_bookmarks, m_writes);
}

QCoro::Task<std::shared_ptr<MacFolderAccess>> macFolderAccess() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // This is a coroutine, so the exception is kept in the task and reaches the caller when the
    // task is awaited.
    if (folder.isEmpty())
        throw std::runtime_error("no application-support folder");
    co_return std::make_shared<MacFolderAccess>(folder + QLatin1Char('/') + QLatin1String(MacFolderAccess::fileName));
}

}  // namespace kx

#include "kx_apple_storage.h"

#include "folder_bookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <QVariantMap>

#include <utility>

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

// The channel's own workers. Never destroyed: a call stuck on a hung mount must not
// hold up the program's end, as waiting for the pool would.
QThreadPool& ownWorkers() {
    static QThreadPool* const pool = [] {
        auto* workers = new QThreadPool;
        workers->setMaxThreadCount(4);
        return workers;
    }();
    return *pool;
}

// Where the answers go back to: an object of the UI thread (the first caller's) that
// lives as long as the process, so an answer that comes late still finds it.
QObject& uiThread() {
    static QObject* const receiver = new QObject;
    return *receiver;
}

// Runs `work` on a worker, then `answer` with its value on the UI thread. Both keep
// what they need by value: the call's reply object lives in `answer` until it is used.
template <typename Work, typename Answer>
void answerFromWorker(QThreadPool& workers, Work work, Answer answer) {
    QObject* back = &uiThread();
    workers.start([work = std::move(work), answer = std::move(answer), back]() mutable {
        using Value = decltype(work());
        Value value{};
        try {
            value = work();
        } catch (...) {
            // A failed query answers like a failed system call: nothing.
        }
        QMetaObject::invokeMethod(
            back, [answer = std::move(answer), value = std::move(value)]() mutable { answer(std::move(value)); },
            Qt::QueuedConnection);
    });
}

}  // namespace

QSet<QString>& KxAppleStorage::accessing() {
    static QSet<QString> paths;
    return paths;
}

void KxAppleStorage::registerOn(kx::BinaryMessenger& messenger, QThreadPool* workers) {
    QThreadPool* pool = workers ? workers : &ownWorkers();
    uiThread();  // made here, on the UI thread
    kx::MethodChannel(QString::fromLatin1(channelName), &messenger)
        .setMethodCallHandler([pool](const kx::MethodCall& call, const kx::MethodResult& result) {
            handle(call, result, *pool);
        });
}

void KxAppleStorage::handle(const kx::MethodCall& call, const kx::MethodResult& result, QThreadPool& workers) {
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
    const auto answerWith = [result](const QVariant& value) { result.success(value); };
    if (call.method == QLatin1String("freeBytes")) {
        answerFromWorker(workers, [path] { return freeBytes(path); }, answerWith);
    } else if (call.method == QLatin1String("excludeFromBackup")) {
        answerFromWorker(workers, [path] { return QVariant(excludeFromBackup(path)); }, answerWith);
    } else if (call.method == QLatin1String("space")) {
        answerFromWorker(workers, [path] { return space(path); }, answerWith);
    } else if (call.method == QLatin1String("bookmarkCreate")) {
        answerFromWorker(workers, [path] { return bookmarkCreate(path); }, answerWith);
    } else if (call.method == QLatin1String("bookmarkResolve")) {
        const QVariant bookmark = arguments.value(QStringLiteral("bookmark"));
        if (bookmark.metaType().id() != QMetaType::QString) {
            result.error(badArgs, missingBookmark);
            return;
        }
        answerFromWorker(
            workers, [bookmark = bookmark.toString()] { return findBookmarkedFolder(bookmark); },
            [result](const std::optional<FoundFolder>& found) { result.success(grantAccess(found)); });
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
    return grantAccess(findBookmarkedFolder(bookmark));
}

std::optional<KxAppleStorage::FoundFolder> KxAppleStorage::findBookmarkedFolder(const QString& bookmark) {
    const auto decoded = QByteArray::fromBase64Encoding(bookmark.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || bookmark.isEmpty())
        return std::nullopt;
    const auto folder = resolveFolderBookmark(*decoded);
    if (!folder)
        return std::nullopt;
    // Linux has no security-scoped access to start: the folder is usable when this
    // process may read and write it.
    const QByteArray native = QFile::encodeName(folder->path);
    return FoundFolder{folder->path, folder->stale, ::access(native.constData(), R_OK | W_OK) == 0};
}

QVariant KxAppleStorage::grantAccess(const std::optional<FoundFolder>& found) {
    if (!found)
        return {};
    bool ok = true;
    if (!accessing().contains(found->path)) {
        if (found->readWritable)
            accessing().insert(found->path);
        else
            ok = false;
    }
    return QVariantMap{
        {QStringLiteral("path"), found->path},
        {QStringLiteral("stale"), found->stale},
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

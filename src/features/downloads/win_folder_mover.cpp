/*
 * Moves finished and partial downloads to another folder, one record at a time. moveOfflineItems
 * filters the records, creates the folder, checks the free space and then sends each file through
 * moveWinFile on a worker. A record gets its new folder only after all its files have moved; if a
 * step fails, the files already moved are sent back and the next record is tried. The order
 * matters: the space check reads the target's device, so the folder must exist by then.
 */
#include "features/downloads/win_folder_mover.h"

#include "core/offline/file_system_error.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "core/offline/win_paths.h"
#include "features/downloads/win_disk_space.h"
#include "features/downloads/win_file_ops.h"
#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>

#include <cerrno>

namespace kx {

namespace {

// The text after the last "/" or "\".
QString moverFileName(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so a bare name comes back whole. For
    // "D:\Phim\a.mkv" the cut is 7 and the name starts at 8: "a.mkv".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Case is ignored. If either path has no drive the answer is false, and the caller compares device
// numbers instead.
bool moverSameDrive(const QString& a, const QString& b) {
    const std::optional<QString> driveA = driveOf(a);
    const std::optional<QString> driveB = driveOf(b);
    return driveA && driveB && driveA->toLower() == driveB->toLower();
}

// Bytes to copy: files that already lie on the target's drive or file system only get
// renamed.
qint64 moverBytesToCopy(const WinFileOps& ops, const QList<OfflineItem>& work, const QString& target) {
    // Throws when the target does not exist, so the folder must be made first.
    const quint64 targetDevice = ops.deviceOf(target);
    qint64 total = 0;
    for (const OfflineItem& item : work) {
        for (const QString& file : existingFilesOf(ops, item)) {
            if (moverSameDrive(file, target) || ops.deviceOf(file) == targetDevice)
                continue;
            total += ops.length(file);
        }
    }
    return total;
}

}  // namespace

QString moveFolderNotCreatedMessage() {
    return QStringLiteral("Không tạo được thư mục mới.");
}

QString moveNoRoomMessage() {
    return QStringLiteral("Ổ mới không đủ chỗ để chuyển các tập đã tải.");
}

QString moveNameTakenMessage() {
    return QStringLiteral("Thư mục mới đã có file cùng tên");
}

QString moveShortCopyMessage() {
    return QStringLiteral("Chép không đủ dữ liệu");
}

// The suffix is added to the full target path, so the copy lies in the target's own folder and its
// final rename stays within one folder.
QString moveCopySuffix() {
    return QStringLiteral(".dang-chuyen");
}

QList<OfflineItem> itemsOutside(const QList<OfflineItem>& items, const QString& target) {
    QList<OfflineItem> outside;
    for (const OfflineItem& item : items) {
        if (!sameWinDir(item.dirPath, target))
            outside << item;
    }
    return outside;
}

QStringList existingFilesOf(const WinFileOps& ops, const OfflineItem& item) {
    QStringList files;
    // The dialogue and information subtitles go along too: without them playback from
    // the new folder would lose both tracks.
    for (const std::optional<QString>& path : {item.filePath(), item.partPath(), item.subtitlePath(),
                                               item.dialogSubtitlePath(), item.infoSubtitlePath()}) {
        if (path && ops.exists(*path))
            files << *path;
    }
    return files;
}

void moveWinFile(const WinFileOps& ops, const QString& from, const QString& to) {
    // An early test that spares a needless attempt. It cannot rule out a name taken a moment
    // later, so the renames below refuse a taken name as well.
    if (ops.exists(to))
        throw FileSystemError(moveNameTakenMessage(), to, EEXIST);
    try {
        ops.renameNoReplace(from, to);
        return;
    } catch (const FileSystemError& error) {
        if (error.osError() == EEXIST)  // taken between the test and the rename
            throw FileSystemError(moveNameTakenMessage(), to, EEXIST);
    }
    // Another volume (or a refused rename): copy, check, then take the name.
    const QString copy = to + moveCopySuffix();
    try {
        ops.copyToNew(from, copy);
        // If 900 bytes were expected and 700 arrived, this throws: the copy is removed below and
        // the source stays untouched.
        if (ops.length(copy) != ops.length(from))
            throw FileSystemError(moveShortCopyMessage(), copy, EIO);
        try {
            ops.renameNoReplace(copy, to);
        } catch (const FileSystemError& error) {
            if (error.osError() == EEXIST)
                throw FileSystemError(moveNameTakenMessage(), to, EEXIST);
            throw;
        }
    } catch (...) {
        // Cleaning up has its own try block, so a second failure here cannot replace the error
        // that is rethrown below.
        try {
            if (ops.exists(copy))
                ops.remove(copy);
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    // The source goes last, once the complete copy holds its final name.
    ops.remove(from);
}

// Parameters are taken by value because the coroutine is suspended at each co_await, and
// references to the caller's objects could dangle by then.
QCoro::Task<MoveReport> moveOfflineItems(std::shared_ptr<FreeSpaceProvider> freeSpace, QList<OfflineItem> items,
                                         std::optional<QString> runningId, std::shared_ptr<OfflineStore> store,
                                         QString target, std::shared_ptr<const WinFileOps> ops) {
    MoveReport report;
    QList<OfflineItem> work;
    for (const OfflineItem& item : itemsOutside(items, target)) {
        // An empty runningId equals no id, so then the status alone decides.
        if (item.id() == runningId || item.status == OfflineStatus::downloading)
            report.skipped << item.id();
        else
            work << item;
    }
    // Returns before the folder is created, so a call with nothing to move leaves no empty folder.
    if (work.isEmpty())
        co_return report;

    try {
        QFuture<void> making = runOnWorker([ops, target] { ops->makeDirs(target); });
        co_await making;
    } catch (const FileSystemError&) {
        report.error = moveFolderNotCreatedMessage();
        co_return report;
    }

    QFuture<qint64> counting = runOnWorker([ops, work, target] { return moverBytesToCopy(*ops, work, target); });
    const qint64 total = co_await counting;
    // A total of 0 means renames only, which need no room. An unknown amount of free space does
    // not stop the move, and neither does one exactly equal to the total.
    if (total > 0) {
        QCoro::Task<std::optional<qint64>> asking = freeSpace->freeBytes(target);
        const std::optional<qint64> free = co_await std::move(asking);
        if (free && *free < total) {
            report.error = moveNoRoomMessage();
            co_return report;
        }
    }

    const QString newDir = normalizeWinDir(target);
    for (const OfflineItem& item : work) {
        // Holds pairs of old and new path. A pair is added only after its move has finished, so
        // the list names exactly what has to be put back.
        QList<QPair<QString, QString>> done;
        bool ok = true;
        try {
            QFuture<QStringList> listing = runOnWorker([ops, item] { return existingFilesOf(*ops, item); });
            const QStringList files = co_await listing;
            for (const QString& from : files) {
                const QString to = joinWinPath(target, moverFileName(from));
                QFuture<void> moving = runOnWorker([ops, from, to] { moveWinFile(*ops, from, to); });
                co_await moving;
                done.append({from, to});
            }
            // The record changes last. If this update throws, the files are moved back too, so
            // that they match the folder the record still names.
            QCoro::Task<std::optional<OfflineItem>> updating =
                store->update(item.id(), [newDir](const OfflineItem& current) {
                    return current.copyWith({.dirPath = newDir});
                });
            co_await std::move(updating);
        } catch (...) {
            // Only a flag is set here, since C++ does not allow co_await inside a catch handler;
            // the files are put back after it.
            ok = false;
        }
        if (ok) {
            report.moved << item.id();
            continue;
        }
        // Goes through the pairs backwards with the paths swapped. If the third file fails, the
        // second returns first and then the first. Each has its own try block, so one failure does
        // not keep the others from returning.
        for (qsizetype i = done.size() - 1; i >= 0; --i) {
            const QString from = done[i].second;
            const QString to = done[i].first;
            try {
                QFuture<void> movingBack = runOnWorker([ops, from, to] { moveWinFile(*ops, from, to); });
                co_await movingBack;
            } catch (...) {
                // Put back what can be; the record keeps its old folder either way.
            }
        }
        report.failed << item.id();
    }
    co_return report;
}

}  // namespace kx

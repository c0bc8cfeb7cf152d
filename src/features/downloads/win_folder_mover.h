// Moves the downloads' files to a newly chosen desktop folder and points their records
// at it: file by file, renaming where the system allows and copying across volumes,
// never overwriting, and putting a record's files back when one of them cannot move.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kx {

class FreeSpaceProvider;
class OfflineStore;
class WinFileOps;
struct OfflineItem;

struct MoveReport {
    QStringList moved;    // records whose files now lie in the new folder, in move order
    QStringList failed;   // records whose files were put back
    QStringList skipped;  // downloading, or the running download
    std::optional<QString> error;  // the whole move stopped before any file was touched

    friend bool operator==(const MoveReport&, const MoveReport&) = default;
};

// "Không tạo được thư mục mới." and "Ổ mới không đủ chỗ để chuyển các tập đã tải.".
QString moveFolderNotCreatedMessage();
QString moveNoRoomMessage();
// "Thư mục mới đã có file cùng tên" and "Chép không đủ dữ liệu": the operations of the
// FileSystemError a clash or a short copy throws.
QString moveNameTakenMessage();
QString moveShortCopyMessage();
// The suffix of a copy under way: "<target>.dang-chuyen".
QString moveCopySuffix();

// The records whose folder is not the target, in their order.
QList<OfflineItem> itemsOutside(const QList<OfflineItem>& items, const QString& target);

// The record's files that exist now: video, partial video, subtitle, dialogue and
// information subtitles. Blocking.
QStringList existingFilesOf(const WinFileOps& ops, const OfflineItem& item);

// Moves one file without ever replacing one: a rename, or across volumes a copy through
// "<to>.dang-chuyen" that is checked for length before it takes the name. Blocking;
// throws FileSystemError.
void moveWinFile(const WinFileOps& ops, const QString& from, const QString& to);

// Moves every record outside the target that is not downloading; file work runs on a
// worker, one file at a time, and record updates go through the store's write chain.
QCoro::Task<MoveReport> moveOfflineItems(std::shared_ptr<FreeSpaceProvider> freeSpace, QList<OfflineItem> items,
                                         std::optional<QString> runningId, std::shared_ptr<OfflineStore> store,
                                         QString target, std::shared_ptr<const WinFileOps> ops);

}  // namespace kx

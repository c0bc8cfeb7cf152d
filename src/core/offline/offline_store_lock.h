// The download engine's hold on the offline store: an exclusive lock on a file beside the
// database, so that only one process of a profile runs downloads. The system lets it go
// when the process ends, however it ends.
#pragma once

#include <QString>

#include <memory>

namespace kx {

inline const QString offlineStoreLockFileName = QStringLiteral("downloads.lock");

class OfflineStoreLock {
public:
    // The lock on the file (created, readable by the user only, when missing); none when
    // another holder has it. A file that cannot be opened or locked gives none as well:
    // no download runs on a store that cannot be guarded.
    static std::unique_ptr<OfflineStoreLock> tryAcquire(const QString& path);
    ~OfflineStoreLock();
    OfflineStoreLock(const OfflineStoreLock&) = delete;
    OfflineStoreLock& operator=(const OfflineStoreLock&) = delete;

private:
    explicit OfflineStoreLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace kx

#include "core/offline/offline_store_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kx {

std::unique_ptr<OfflineStoreLock> OfflineStoreLock::tryAcquire(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    // Held per open file: a second opening fails to lock, in this process as in another.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<OfflineStoreLock>(new OfflineStoreLock(fd));
}

OfflineStoreLock::~OfflineStoreLock() {
    ::close(m_fd);
}

}  // namespace kx

/*
 * Carries out file work as direct POSIX calls and turns each failing call into a FileSystemError
 * with the operation, the path and the errno value. Files are created with O_EXCL, then written,
 * flushed and closed explicitly, and a failure at any of these steps is reported. A copy or write
 * that fails midway leaves its partial file behind, so the caller has to remove it. WinOpsFd owns
 * each descriptor, which is why a throw between opening and closing leaks none.
 */
#include "features/downloads/win_file_ops.h"

#include "core/offline/file_system_error.h"

#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kx {

namespace {

// The result is a temporary: a pointer from constData() lasts until the end of the full
// expression, long enough for one system call. A path used by several calls must be kept in a
// variable, as renameNoReplace does.
QByteArray winOpsNative(const QString& path) {
    return path.toLocal8Bit();
}

// Takes the error number as an argument because errno may change with the next call. Being
// noreturn, it may stand at the end of a function that returns a value.
[[noreturn]] void winOpsFail(const char* operation, const QString& path, int error) {
    throw FileSystemError(QString::fromLatin1(operation), path, error);
}

// Closes the descriptor when the copy leaves early.
class WinOpsFd {
public:
    // Accepts the negative result of a failed open; the destructor then closes nothing, so callers
    // can test get() afterwards.
    explicit WinOpsFd(int fd) : m_fd(fd) {}
    ~WinOpsFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then that number may belong to another open
    // file.
    WinOpsFd(const WinOpsFd&) = delete;
    WinOpsFd& operator=(const WinOpsFd&) = delete;
    int get() const { return m_fd; }
    // Closes now, so a failing close (a late write error) is reported.
    int close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

// Writes all of the bytes, going on after short writes and interruptions.
void winOpsWriteAll(int fd, const char* data, qint64 size, const QString& path) {
    // With 10 bytes to write and a write that takes 4, the pointer moves on by 4 and the next
    // round asks for the remaining 6. A size of 0 writes nothing.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            winOpsFail("write", path, errno);
        }
        data += written;
        size -= written;
    }
}

// Falls back to plain reads and writes where the kernel cannot copy between the two.
bool winOpsCopyRangeUnsupported(int error) {
    // Other errors, such as a full disk, are left out because plain writing would meet them too;
    // they are reported at once.
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

void winOpsCopyByReading(int in, int out, const QString& from, const QString& to) {
    // The buffer holds 256 * 1024 = 262144 bytes and starts uninitialized, so only the first "got"
    // bytes of each round may be written out.
    QByteArray buffer(256 << 10, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            winOpsFail("read", from, errno);
        }
        if (got == 0)
            return;
        winOpsWriteAll(out, buffer.constData(), got, to);
    }
}

}  // namespace

// Builds the path one part at a time: "/a/b" splits into "", "a" and "b", which gives the prefixes
// "", "/a" and "/a/b". The empty first part is what keeps the leading slash.
void WinFileOps::makeDirs(const QString& folder) const {
    const QStringList parts = folder.split(QLatin1Char('/'));
    QString prefix;
    for (int i = 0; i < parts.size(); ++i) {
        prefix += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
        if (parts[i].isEmpty())
            continue;  // the root, or a doubled "/"
        if (::mkdir(winOpsNative(prefix).constData(), 0755) == 0)
            continue;
        // Saved first because the stat below may overwrite errno.
        const int error = errno;
        struct stat info {};
        // An existing folder is the normal case for the upper parts. stat follows symbolic links,
        // so a link to a folder passes as well, while a file in the way fails with ENOTDIR.
        if (error == EEXIST && ::stat(winOpsNative(prefix).constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            winOpsFail("mkdir", prefix, ENOTDIR);
        }
        winOpsFail("mkdir", prefix, error);
    }
}

bool WinFileOps::exists(const QString& path) const {
    struct stat info {};
    if (::stat(winOpsNative(path).constData(), &info) == 0)
        return true;
    // ENOTDIR means that a parent in the path is a file, so nothing can lie below it. Other
    // errors, such as a refused access, leave the answer unknown and throw.
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    winOpsFail("stat", path, errno);
}

qint64 WinFileOps::length(const QString& path) const {
    struct stat info {};
    if (::stat(winOpsNative(path).constData(), &info) != 0)
        winOpsFail("stat", path, errno);
    return info.st_size;
}

quint64 WinFileOps::deviceOf(const QString& path) const {
    struct stat info {};
    if (::stat(winOpsNative(path).constData(), &info) != 0)
        winOpsFail("stat", path, errno);
    return info.st_dev;
}

void WinFileOps::renameNoReplace(const QString& from, const QString& to) const {
    const QByteArray source = winOpsNative(from);
    const QByteArray target = winOpsNative(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    // EEXIST and EXDEV leave here, and moveWinFile relies on telling a taken name from other
    // failures. Only the two errors of a missing flag or system call go on to the hard link.
    if (errno != EINVAL && errno != ENOSYS)
        winOpsFail("rename", from, errno);
    // A file system without the flag: a hard link refuses a taken name just the same.
    if (::link(source.constData(), target.constData()) != 0)
        winOpsFail("link", from, errno);
    // Between link and unlink the file has both names. If the old one cannot be removed, the new
    // one is taken away again, so that the file stays where it was.
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        winOpsFail("unlink", from, error);
    }
}

void WinFileOps::copyToNew(const QString& from, const QString& to) const {
    WinOpsFd in(::open(winOpsNative(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        winOpsFail("open", from, errno);
    WinOpsFd out(::open(winOpsNative(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0)
        winOpsFail("create", to, errno);
    bool byRange = true;
    // Each call copies at most 1 << 30 bytes (1 GiB), so a 3 GiB file needs at least three calls,
    // and a last one returning 0 marks the end.
    while (byRange) {
        const ssize_t copied = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            break;
        if (errno == EINTR)
            continue;
        if (!winOpsCopyRangeUnsupported(errno))
            winOpsFail("copy", to, errno);
        byRange = false;
        // The null offsets above make the kernel advance both file positions, so the plain copy
        // goes on exactly where the last successful call stopped.
        winOpsCopyByReading(in.get(), out.get(), from, to);
    }
    // Flushed before success is reported, because moveWinFile deletes the source on the strength
    // of this copy.
    if (::fsync(out.get()) != 0)
        winOpsFail("fsync", to, errno);
    if (out.close() != 0)
        winOpsFail("close", to, errno);
}

void WinFileOps::writeNew(const QString& path, const QByteArray& bytes) const {
    WinOpsFd out(::open(winOpsNative(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0)
        winOpsFail("create", path, errno);
    // Empty bytes still leave an empty file, since the file was created by the open above.
    winOpsWriteAll(out.get(), bytes.constData(), bytes.size(), path);
    if (::fsync(out.get()) != 0)
        winOpsFail("fsync", path, errno);
    if (out.close() != 0)
        winOpsFail("close", path, errno);
}

void WinFileOps::remove(const QString& path) const {
    if (::unlink(winOpsNative(path).constData()) != 0)
        winOpsFail("unlink", path, errno);
}

void WinFileOps::ensureReadable(const QString& path) const {
    WinOpsFd in(::open(winOpsNative(path).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        winOpsFail("open", path, errno);
    // Opening a folder read-only succeeds, so the type needs its own test. fstat looks at the
    // opened file itself, even if the path has changed meanwhile.
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        winOpsFail("stat", path, errno);
    if (!S_ISREG(info.st_mode))
        winOpsFail("open", path, EISDIR);
}

const Provider<std::shared_ptr<const WinFileOps>> winFileOpsProvider(
    "winFileOpsProvider", [](Ref&) { return std::make_shared<const WinFileOps>(); });

}  // namespace kx

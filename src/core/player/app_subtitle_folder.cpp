/*
 * Writes subtitle content to a new file in a folder private to the user and returns its path, or
 * an empty text when the folder or the file cannot be made. The folder is opened and checked once,
 * and the file calls then go through that descriptor, so they stay in the checked folder even if
 * its path is replaced meanwhile. Older copies are cleaned up only after a successful write, and a
 * failure there does not change the result.
 */
#include "core/player/app_subtitle_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

const QString appSubtitleFolderName = QStringLiteral("korvanta-sub");
// Counted over the ".ass" files in the folder, a new one included; spared paths can leave more
// than this.
constexpr int subtitleCopiesKept = 2;

// Closes the folder on every way out of the caller. Copying is barred because two owners would
// close the same descriptor twice.
class SubtitleFolderFd {
public:
    explicit SubtitleFolderFd(int fd) : m_fd(fd) {}
    ~SubtitleFolderFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SubtitleFolderFd(const SubtitleFolderFd&) = delete;
    SubtitleFolderFd& operator=(const SubtitleFolderFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The folder opened without following a link, or -1 when it is not ours alone.
int openPrivateSubtitleFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return -1;
    // A folder that already exists is accepted here and judged by the checks on the opened
    // descriptor below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // Asked of the descriptor and not of the path, so the answer is about the very folder that
    // will be used. The mask refuses rights for group and others: 0700 leaves 0 and passes, 0755
    // leaves 055 and fails.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeWholeSubtitleFile(int folderFd, const QByteArray& name, const QByteArray& content) {
    // O_EXCL makes an existing name fail, so an earlier copy is not overwritten and the removal on
    // failure below can only hit the file created here.
    const int fd = ::openat(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    bool ok = true;
    while (written < content.size()) {
        // One call may take only part of the content, so each round continues after the bytes
        // already written; an interrupted call is simply repeated.
        const ssize_t n = ::write(fd, content.constData() + written, static_cast<size_t>(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += n;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false; the other way round, the
    // descriptor would stay open.
    ok = (::close(fd) == 0) && ok;
    // Half-written content must not stay behind under a name that looks like a complete copy.
    if (!ok)
        ::unlinkat(folderFd, name.constData(), 0);
    return ok;
}

// "sub-<µs>-<n>.ass" as (µs, n); other names come first.
std::pair<qint64, qint64> subtitleCopyOrder(const QByteArray& name) {
    // Cuts the ".ass" that the caller has checked for: "sub-1700-3.ass" splits into "sub", "1700"
    // and "3" and gives (1700, 3).
    const QList<QByteArray> parts = name.chopped(4).split('-');
    if (parts.size() != 3 || parts.at(0) != "sub")
        return {-1, -1};
    bool timeOk = false;
    bool countOk = false;
    const qint64 time = parts.at(1).toLongLong(&timeOk);
    const qint64 count = parts.at(2).toLongLong(&countOk);
    return timeOk && countOk ? std::pair<qint64, qint64>(time, count) : std::pair<qint64, qint64>(-1, -1);
}

// Keeps the newest copies; any failure ends the cleaning quietly.
void cleanSubtitleFolder(int folderFd, const QString& folder, const QString& written, const QSet<QString>& spared) {
    // closedir also closes the descriptor it lists, so it gets a duplicate and the caller's
    // folderFd stays usable for the removals.
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    struct Copy {
        QByteArray name;
        struct timespec modified;
    };
    std::vector<Copy> copies;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".ass"))
            continue;
        struct stat info {};
        // A link is judged as itself, not by its target. Directories are left out because unlinkat
        // without flags does not remove them.
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue;
        copies.push_back({name, info.st_mtim});
    }
    ::closedir(dir);
    if (copies.size() <= static_cast<size_t>(subtitleCopiesKept))
        return;
    // File times move in clock ticks; copies written within one tick go by their names'
    // time and counter.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return subtitleCopyOrder(a.name) > subtitleCopyOrder(b.name);
    });
    // The list runs from newest to oldest, so of five copies those at 2, 3 and 4 are candidates
    // for removal.
    for (size_t i = subtitleCopiesKept; i < copies.size(); ++i) {
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(copies[i].name);
        // Compared as plain text, so spared paths must be spelled as writeAppSubtitleCopy returns
        // them: the same folder text, "/" and the name.
        if (path == written || spared.contains(path))
            continue;
        ::unlinkat(folderFd, copies[i].name.constData(), 0);
    }
}

}  // namespace

QString appSubtitleFolderPath() {
    // An empty or relative value is passed over and the cache location is used instead.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime + QLatin1Char('/') + appSubtitleFolderName);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') +
                           appSubtitleFolderName);
}

QString writeAppSubtitleCopy(const QString& folder, const QString& fileName, const QByteArray& content,
                             const QSet<QString>& sparedPaths) {
    // A "/" in the name would let the file land outside the opened folder.
    if (fileName.contains(QLatin1Char('/')) || fileName.isEmpty())
        return {};
    const SubtitleFolderFd folderFd(openPrivateSubtitleFolder(folder));
    if (folderFd.get() < 0)
        return {};
    if (!writeWholeSubtitleFile(folderFd.get(), QFile::encodeName(fileName), content))
        return {};
    const QString path = folder + QLatin1Char('/') + fileName;
    cleanSubtitleFolder(folderFd.get(), folder, path, sparedPaths);
    return path;
}

}  // namespace kx

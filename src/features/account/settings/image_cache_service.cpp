/*
 * Measures and empties the image cache folder. Two blocking functions do the file work, and
 * DiskImageCacheService runs them on a worker and awaits the result. After emptying, it calls a
 * callback that makes the image loader drop its memory and disk index, so that the loader does not
 * rely on deleted files. The providers at the end join the service to the loader and expose the
 * size as a value.
 */
#include "features/account/settings/image_cache_service.h"

#include "platform/async/run_on_worker.h"
#include "ui/image_loader.h"

#include <QCoro/QCoroFuture>
#include <QFile>

#include <filesystem>
#include <system_error>
#include <vector>

namespace kx {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const QString& folder) {
    return fs::path(QFile::encodeName(folder).toStdString());
}

// False when the folder is missing (or is not a real folder: a link is never entered).
bool folderExists(const fs::path& folder) {
    std::error_code error;
    // Asks about the path itself without following a link. The error code only keeps the call from
    // throwing: a missing path is simply no directory.
    return fs::is_directory(fs::symlink_status(folder, error));
}

[[noreturn]] void cannotList(const fs::path& folder, const std::error_code& error) {
    throw ImageCacheError("cannot list " + folder.string() + ": " + error.message());
}

}  // namespace

qint64 imageCacheFolderBytes(const QString& folder) {
    const fs::path root = pathOf(folder);
    if (folder.isEmpty() || !folderExists(root))
        return 0;
    std::error_code error;
    // Without the option to follow directory links, the walk does not descend into them;
    // subfolders it has no permission to open are skipped instead of ending the count.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error)
        cannotList(root, error);
    qint64 total = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;  // a folder that vanished meanwhile ends the walk with what was counted
        std::error_code entryError;
        // Counts regular files only, by the entry's own type: files of 100 and 250 bytes beside a
        // link to a third give 350.
        if (!fs::is_regular_file(it->symlink_status(entryError)))
            continue;
        const std::uintmax_t length = it->file_size(entryError);
        // A file deleted between listing and measuring sets the error and adds nothing; its
        // returned length is not a size.
        if (!entryError)
            total += qint64(length);
    }
    return total;
}

void emptyImageCacheFolder(const QString& folder) {
    const fs::path root = pathOf(folder);
    if (folder.isEmpty() || !folderExists(root))
        return;
    std::error_code error;
    fs::directory_iterator it(root, error);
    if (error)
        cannotList(root, error);
    // The paths are gathered before anything is deleted, because removing entries while iterating
    // leaves it unspecified what the iterator still returns.
    std::vector<fs::path> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        std::error_code removeError;
        // The error code keeps a failure from throwing, so one stuck entry does not stop the rest.
        fs::remove_all(entry, removeError);  // a link goes, never what it points to
    }
}

DiskImageCacheService::DiskImageCacheService(QString folder, std::function<void()> forgetLoaded)
    : m_folder(std::move(folder)), m_forgetLoaded(std::move(forgetLoaded)) {}

QCoro::Task<qint64> DiskImageCacheService::sizeBytes() {
    // The worker gets its own copy of the folder path and does not touch this object.
    QFuture<qint64> counting = runOnWorker([folder = m_folder] { return imageCacheFolderBytes(folder); });
    co_return co_await counting;
}

QCoro::Task<> DiskImageCacheService::clear() {
    // Copied into the coroutine so that nothing after the wait needs this object.
    const std::function<void()> forget = m_forgetLoaded;
    QFuture<void> emptying = runOnWorker([folder = m_folder] { emptyImageCacheFolder(folder); });
    // The failure is held back so that the callback runs first, then rethrown for the caller.
    std::exception_ptr failure;
    try {
        co_await emptying;
    } catch (...) {
        failure = std::current_exception();
    }
    // Also when the folder was missing or could not be listed.
    if (forget)
        forget();
    if (failure)
        std::rethrow_exception(failure);
}

const Provider<std::shared_ptr<ImageCacheService>> imageCacheServiceProvider(
    "imageCacheServiceProvider", [](Ref& ref) -> std::shared_ptr<ImageCacheService> {
        // Held weakly: the callback does not keep the loader alive, and does nothing once it is
        // gone.
        const std::weak_ptr<ImageLoader> loader = ref.watch(imageLoaderProvider);
        return std::make_shared<DiskImageCacheService>(imageCacheFolder(), [loader] {
            if (const std::shared_ptr<ImageLoader> live = loader.lock()) {
                live->clearMemory();
                live->forgetDiskCache();
            }
        });
    });

const FutureProvider<qint64> imageCacheSizeProvider(
    "imageCacheSizeProvider",
    [](Ref& ref) -> QCoro::Task<qint64> {
        const std::shared_ptr<ImageCacheService> service = ref.watch(imageCacheServiceProvider);
        co_return co_await service->sizeBytes();
    },
    ProviderLifetime::autoDispose);

}  // namespace kx

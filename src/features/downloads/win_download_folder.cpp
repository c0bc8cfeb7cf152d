/*
 * Handles the desktop download folder: tests whether a folder can be written, works out where the
 * folder dialog opens, shows that dialog, and loads and saves the choice. Disk work runs on a
 * worker, and existence tests race a time limit, so they have three outcomes: yes, no, or no
 * answer, which ends a search instead of moving it on. The dialog only returns a path; nothing is
 * saved until the controller's set is called. That method needs build to have started first,
 * because build stores the container from which set reads its services.
 */
#include "features/downloads/win_download_folder.h"

#include "core/offline/file_system_error.h"
#include "core/offline/win_paths.h"
#include "features/downloads/download_services.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/storage_locations.h"
#include "features/downloads/win_file_ops.h"
#include "platform/async/completion.h"
#include "platform/async/run_on_worker.h"
#include "platform/files/dialog_window.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace kx {

namespace {

const QString winFolderStorageId = QStringLiteral("win-folder");
// Counts the folder itself, so at most five of its parents are tested.
constexpr int winFolderAncestorTests = 6;

// One existence test racing its time limit; whichever ends first answers.
struct WinFolderExistsRace {
    std::shared_ptr<Completion> done = Completion::make();
    std::optional<bool> exists;  // none: failed or timed out
    // The answer is stored before complete, because completing may resume the coroutine that reads
    // it. The loser of the race finds done already completed and leaves the answer alone.
    void finish(std::optional<bool> answer) {
        if (done->isCompleted())
            return;
        exists = answer;
        done->complete();
    }
};

QCoro::Task<std::optional<bool>> winFolderExistsWithin(std::shared_ptr<const WinFileOps> ops, QString path,
                                                       std::chrono::milliseconds limit) {
    auto race = std::make_shared<WinFolderExistsRace>();
    // The watcher and the timer go with this frame; a test still hanging on the worker
    // then answers nobody.
    QFutureWatcher<bool> watcher;
    // Connected before setFuture, so a test that ends at once is still seen. The lambda may hold
    // watcher by reference because watcher is the sender and the connection dies with it. result()
    // rethrows what the worker threw, and the catch turns that into no answer.
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, [race, &watcher] {
        try {
            race->finish(watcher.result());
        } catch (...) {
            race->finish(std::nullopt);
        }
    });
    // The lambda copies ops and path, since it can outlive this coroutine after a timeout.
    watcher.setFuture(runOnWorker([ops, path] { return ops->exists(path); }));
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [race] { race->finish(std::nullopt); });
    timer.start(limit);
    co_await *race->done;
    co_return race->exists;
}


}  // namespace

// ---------------------------------------------------------------- write probe

QString folderNotWritableMessage() {
    return QStringLiteral("Không ghi được vào thư mục này. Hãy chọn thư mục khác (ví dụ trong ổ D: hoặc thư mục Video).");
}

// Finds out by doing the real file operations. All three steps share one try, so a probe that can
// be written but not removed also counts as not writable. The random number in the name makes a
// clash with another probe or a user's file unlikely.
QCoro::Task<std::optional<QString>> checkFolderWritable(std::shared_ptr<const WinFileOps> ops, QString folder) {
    const QString probe = joinWinPath(folder, QStringLiteral(".korvanta-ghi-thu-%1.tmp")
                                                  .arg(QRandomGenerator::system()->generate()));
    auto probing = [ops, folder, probe] {
        ops->makeDirs(folder);
        ops->writeNew(probe, QByteArrayLiteral("ok"));
        ops->remove(probe);
    };
    try {
        QFuture<void> writing = runOnWorker(std::move(probing));
        co_await writing;
    } catch (const FileSystemError&) {
        co_return folderNotWritableMessage();
    }
    co_return std::nullopt;
}

const Provider<FolderWritableCheck> folderWritableCheckProvider("folderWritableCheckProvider", [](Ref& ref) {
    std::shared_ptr<const WinFileOps> ops = ref.watch(winFileOpsProvider);
    return FolderWritableCheck([ops](QString folder) { return checkFolderWritable(ops, std::move(folder)); });
});

// ---------------------------------------------------------------- start folder

QCoro::Task<std::optional<QString>> safeInitialFolder(std::shared_ptr<const WinFileOps> ops,
                                                      std::optional<QString> current,
                                                      std::chrono::milliseconds limit) {
    if (!current || current->trimmed().isEmpty() || current->startsWith(QStringLiteral("\\\\")))
        co_return std::nullopt;
    QString dir = normalizeWinDir(*current);
    // Walks up one parent per round. If only D:/Phim exists, D:/Phim/A/B takes three tests: B,
    // then A, then D:/Phim, which is returned. The limit applies to each test by itself, but the
    // first one without an answer ends the walk.
    for (int test = 0; test < winFolderAncestorTests; ++test) {
        QCoro::Task<std::optional<bool>> testing = winFolderExistsWithin(ops, dir, limit);
        const std::optional<bool> exists = co_await std::move(testing);
        if (!exists)
            co_return std::nullopt;  // failed, or no answer in time
        if (*exists)
            co_return dir;
        const QString parent = QFileInfo(dir).path();
        // A drive root is its own parent, so the walk ends here instead of testing it again.
        if (parent == dir)
            co_return std::nullopt;
        dir = parent;
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------- picker

QCoro::Task<std::optional<QString>> pickerStartFolder(std::shared_ptr<const WinFileOps> ops,
                                                      std::optional<QString> current, QStringList places,
                                                      std::chrono::milliseconds limit) {
    // An earlier choice decides alone: when safeInitialFolder gives none for it, the places are
    // not tried.
    if (current && !current->trimmed().isEmpty()) {
        QCoro::Task<std::optional<QString>> starting = safeInitialFolder(ops, std::move(current), limit);
        co_return co_await std::move(starting);
    }
    // No folder of the user's own yet: where people keep videos, never the app's private
    // data folder when another will do (nor the folder the app was started from).
    for (const QString& place : places) {
        // writableLocation gives an empty string for a location it cannot determine; such a place
        // is skipped, as is a network share.
        if (place.trimmed().isEmpty() || place.startsWith(QStringLiteral("\\\\")))
            continue;
        const QString dir = normalizeWinDir(place);
        QCoro::Task<std::optional<bool>> testing = winFolderExistsWithin(ops, dir, limit);
        const std::optional<bool> exists = co_await std::move(testing);
        // One place without an answer ends the whole search, so the time limit is waited out at
        // most once.
        if (!exists)
            co_return std::nullopt;  // failed, or no answer in time
        if (*exists)
            co_return dir;
    }
    // None there yet: the nearest existing parent of the last place.
    if (places.isEmpty())
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> starting = safeInitialFolder(ops, places.last(), limit);
    co_return co_await std::move(starting);
}

QStringList pickerStartPlaces() {
    QStringList places{QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                       QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)};
    const QList<StorageLocation> own = locationsFromRoots(DeviceStorageLocator::defaultRoots());
    if (!own.isEmpty())
        places << own.first().folder;
    return places;
}

QCoro::Task<std::optional<QString>> SystemFolderPicker::pick(std::optional<QString> current) const {
    QCoro::Task<std::optional<QString>> starting = pickerStartFolder(m_ops, std::move(current), pickerStartPlaces());
    const std::optional<QString> start = co_await std::move(starting);

    // The app's own dark picker with Vietnamese buttons.
    QCoro::Task<std::optional<QVariant>> asking = runQuickDialog(
        "import Korvanta\nKxFolderDialog {}", QStringLiteral("win-folder-dialog"),
        [start](QObject* dialog) {
            dialog->setProperty("acceptLabel", QStringLiteral("Chọn thư mục này"));
            if (start)
                dialog->setProperty("currentFolder", QUrl::fromLocalFile(*start));
        },
        [](QObject* dialog) { return QVariant(dialog->property("selectedFolder").toUrl().toLocalFile()); });
    const std::optional<QVariant> chosen = co_await std::move(asking);
    // toLocalFile gives an empty string for a URL that is not a local file, so an empty path
    // counts as no choice.
    if (!chosen || chosen->toString().isEmpty())
        co_return std::nullopt;
    co_return chosen->toString();
}

const Provider<std::shared_ptr<const FolderPicker>> folderPickerProvider("folderPickerProvider", [](Ref& ref) {
    return std::shared_ptr<const FolderPicker>(std::make_shared<SystemFolderPicker>(ref.watch(winFileOpsProvider)));
});

// ---------------------------------------------------------------- controller

QCoro::Task<std::optional<QString>> WinDownloadFolderController::build(Ref& ref) {
    // Stored before the first co_await, so set can already work while the settings are still being
    // read.
    m_container = &ref.container();
    std::shared_ptr<DownloadSettingsStore> store = ref.watch(downloadSettingsStoreProvider);
    QCoro::Task<DownloadSettings> reading = store->read();
    const DownloadSettings settings = co_await std::move(reading);
    if (!settings.dir || settings.dir->trimmed().isEmpty())
        co_return std::nullopt;
    co_return normalizeWinDir(*settings.dir);
}

// The order matters: access is kept first, then the settings are saved, then the state changes. An
// exception in one step skips the later ones, so a folder that could not be saved is not
// published. self keeps the controller alive over the awaits.
QCoro::Task<> WinDownloadFolderController::set(QString folder) {
    std::shared_ptr<WinDownloadFolderController> self = keepAlive<WinDownloadFolderController>();
    ProviderContainer* container = self->m_container;
    if (!container)
        throw std::runtime_error("the download folder is not loaded");
    const QString dir = normalizeWinDir(folder);
    const FolderAccessKeeper keeper = container->read(folderAccessKeeperProvider);
    QCoro::Task<> keeping = keeper(dir);
    co_await std::move(keeping);
    DownloadSettingsNotifier& settings = container->notifier(downloadSettingsProvider);
    QCoro::Task<DownloadSettings> saving = settings.setLocation(dir, winFolderStorageId);
    co_await std::move(saving);
    // build watches the store provider and not downloadSettingsProvider, so the new folder is
    // published here. The controller may have been disposed during the awaits, and then its state
    // is left alone.
    if (self->isLive())
        self->setState(AsyncValue<std::optional<QString>>::data(dir));
}

const AsyncNotifierProvider<WinDownloadFolderController> winDownloadFolderProvider("winDownloadFolderProvider");

}  // namespace kx

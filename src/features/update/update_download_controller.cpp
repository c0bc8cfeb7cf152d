/*
 * Carries an update from the press to the installer, publishing a whole new UpdateDownloadState at
 * each step. start() either opens the download page or downloads the file and passes it to
 * install(). Exceptions end as states too: failedDownload() and failedInstall() choose the message
 * and the phase, which in turn decides what the card's button does next. The coroutines can
 * outlast the controller, so those that set a state after an await first test their copy of
 * m_alive.
 */
#include "features/update/update_download_controller.h"

#include "core/update/app_installer.h"
#include "core/update/installer_file_check.h"
#include "features/update/update_providers.h"

#include <QFileInfo>

namespace kx {

namespace {

// Progress reaches the screen about ten times a second, however fast the pieces come.
constexpr qint64 progressIntervalMs = 100;

UpdateDownloadState failedDownload(std::exception_ptr error) {
    UpdateDownloadState state{UpdatePhase::error, std::nullopt, std::nullopt, std::nullopt, true};
    try {
        std::rethrow_exception(error);
    } catch (const UpdateDownloadCancelled&) {
        // A cancelled download is no failure: it returns to the initial state, without a message.
        return UpdateDownloadState{};
    } catch (const UpdateChecksumException&) {
        state.message = QStringLiteral("File tải về không khớp mã kiểm tra nên đã bị xóa. Thử tải lại.");
    } catch (const UpdateDownloadException& e) {
        state.message = QStringLiteral("Tải chưa xong: ") + e.message() + QStringLiteral(". Thử tải lại.");
    } catch (...) {
        state.message = QStringLiteral("Không tải được bản mới. Thử tải lại.");
    }
    return state;
}

// Decides whether the downloaded file is still worth keeping. Ready keeps its path, so the next
// press installs it again; error drops it, so the next press downloads anew.
UpdateDownloadState failedInstall(std::exception_ptr error, const QString& file) {
    const auto ready = [&](QString message, bool failure) {
        return UpdateDownloadState{UpdatePhase::ready, std::nullopt, file, std::move(message), failure};
    };
    const auto failed = [](QString message) {
        return UpdateDownloadState{UpdatePhase::error, std::nullopt, std::nullopt, std::move(message), true};
    };
    try {
        std::rethrow_exception(error);
    } catch (const UnsupportedInstallError&) {
        return ready(QStringLiteral("Đã tải xong, mở file cài tại ") + file, false);
    } catch (const UpdateChecksumException&) {
        return failed(QStringLiteral("File cài không còn khớp mã kiểm tra nên đã bị xóa. Thử tải lại."));
    } catch (const AppInstallException& e) {
        // This code drops the file like a checksum mismatch does. Other codes keep it, and of
        // those only "failed" marks the message as a failure.
        if (e.code() == QLatin1String("bad_file"))
            return failed(e.userMessage());
        UpdateDownloadState state = ready(e.userMessage(), e.code() == QLatin1String("failed"));
        // May be empty; when set, the card offers to copy it.
        state.installCommand = e.installCommand();
        return state;
    } catch (...) {
        return ready(QStringLiteral("Chưa mở được bộ cài. Đã tải xong, mở file cài tại ") + file, true);
    }
}

}  // namespace

QString downloadPageMessage(const QString& version, bool opened, const std::optional<QString>& page, HostOs os) {
    // The message names the page so that the user can open it by hand, or uses a general phrase
    // when no page is known.
    if (!opened)
        return QStringLiteral("Không mở được trình duyệt. Tải bản ") + version + QStringLiteral(" tại ") +
               page.value_or(QStringLiteral("trang tải app")) + u'.';
    if (os == HostOs::linux)
        return QStringLiteral("Bản ") + version +
               QStringLiteral(" cho Linux chưa tự cài được. Đã mở trang tải app: tải gói .deb hoặc .tar.gz mới, "
                              "đóng app rồi cài đè.");
    return QStringLiteral("Bản ") + version +
           QStringLiteral(" cho Windows là file zip nên không tự cài được. Đã mở trang tải app: tải về, đóng app "
                          "rồi giải nén đè lên thư mục cũ.");
}

UpdateDownloadController::UpdateDownloadController() = default;

UpdateDownloadController::~UpdateDownloadController() {
    *m_alive = false;
}

UpdateDownloadState UpdateDownloadController::build(Ref&) {
    return UpdateDownloadState{};
}

// The release is taken by value because the coroutine goes on after the caller's argument may be
// gone. A second call during a download or an install does nothing, which keeps two runs from
// sharing the state and m_cancel.
QCoro::Task<> UpdateDownloadController::start(ReleaseInfo release) {
    if (state().phase == UpdatePhase::downloading || state().phase == UpdatePhase::installing)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        std::shared_ptr<const AppInstaller> installer = ref().read(appInstallerProvider);
        if (installer->methodFor(release) == InstallMethod::openDownloadPage) {
            QCoro::Task<> opening = openDownloadPage(release);
            co_await std::move(opening);
            co_return;
        }
        // Each download gets a token of its own; the copy in m_cancel is the one cancel() reaches.
        http::CancelToken cancel;
        m_cancel = cancel;
        setState(UpdateDownloadState{UpdatePhase::downloading});
        // An invalid timer lets the first report of this download through at once.
        m_sinceProgress.invalidate();
        const UpdateTargetDir targetDir = ref().read(updateTargetDirProvider);
        std::shared_ptr<UpdateDownloader> downloader = ref().read(updateDownloaderProvider);
        QCoro::Task<QString> folderTask = targetDir();
        const QString folder = co_await std::move(folderTask);
        // The controller may have gone during the await, and the next steps use its members.
        if (!*alive)
            co_return;
        QCoro::Task<QString> downloading =
            downloader->download(release, folder + u'/' + updateFileName(release), cancel,
                                 [this, alive](UpdateProgress progress) {
                                     if (*alive)
                                         reportProgress(progress);
                                 });
        const QString file = co_await std::move(downloading);
        if (!*alive)
            co_return;
        // The file is passed on because the downloading state does not carry it. install() turns
        // an installer's error into a state itself, so the catch below does not report it as a
        // failed download.
        QCoro::Task<> installing = install(release, file);
        co_await std::move(installing);
    } catch (...) {
        if (*alive)
            setState(failedDownload(std::current_exception()));
    }
}

void UpdateDownloadController::reportProgress(UpdateProgress progress) {
    // The final report goes out even inside the interval, so the display does not stop short of
    // the end. With a total of 0 no report counts as the last.
    const bool last = progress.total > 0 && progress.received >= progress.total;
    // After a report shown at 0 ms, one at 40 ms is dropped and one at 120 ms is shown, which
    // restarts the interval.
    if (m_sinceProgress.isValid() && m_sinceProgress.elapsed() < progressIntervalMs && !last)
        return;
    m_sinceProgress.start();
    setState(UpdateDownloadState{UpdatePhase::downloading, progress});
}

QCoro::Task<> UpdateDownloadController::install(ReleaseInfo release, std::optional<QString> file) {
    // Read before setState() replaces the state. A file passed in wins over the stored one, and
    // without either there is nothing to install.
    const std::optional<QString> chosen = file ? file : state().file;
    if (!chosen)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    setState(UpdateDownloadState{UpdatePhase::installing, std::nullopt, chosen});
    try {
        std::shared_ptr<const AppInstaller> installer = ref().read(appInstallerProvider);
        QCoro::Task<> installing = installer->install(*chosen, release);
        co_await std::move(installing);
        // Back to idle once the installer returns, with the path kept so that openFolder() can
        // still find the folder.
        if (*alive)
            setState(UpdateDownloadState{UpdatePhase::idle, std::nullopt, chosen});
    } catch (...) {
        if (*alive)
            setState(failedInstall(std::current_exception(), *chosen));
    }
}

// Ends in ready without a file whether or not the browser opened; the message and its failure flag
// tell the two apart. A missing page or an opener that throws counts as not opened.
QCoro::Task<> UpdateDownloadController::openDownloadPage(ReleaseInfo release) {
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<QString> page = ref().read(updateDownloadPageProvider);
    bool opened = false;
    if (page) {
        const UpdatePageOpener opener = ref().read(updatePageOpenerProvider);
        try {
            QCoro::Task<bool> opening = opener(*page);
            opened = co_await std::move(opening);
        } catch (...) {
            opened = false;
        }
        // Only the await above can outlast the controller, so the path without a page needs no
        // such test.
        if (!*alive)
            co_return;
    }
    setState(UpdateDownloadState{UpdatePhase::ready, std::nullopt, std::nullopt,
                                 downloadPageMessage(release.version, opened, page, hostOsOf()), !opened});
}

// Only signals the token. The state changes later, when the download ends with
// UpdateDownloadCancelled and failedDownload() resets it.
void UpdateDownloadController::cancel() {
    if (m_cancel)
        m_cancel->cancel();
}

QCoro::Task<> UpdateDownloadController::openFolder() {
    if (!state().file)
        co_return;
    const UpdateFolderOpener opener = ref().read(updateFolderOpenerProvider);
    // The folder is worked out before the await and no member is used after it, so m_alive is not
    // needed here.
    const QString folder = QFileInfo(*state().file).absolutePath();
    try {
        QCoro::Task<bool> opening = opener(folder);
        co_await std::move(opening);
    } catch (...) {
        // Its answer is not used.
    }
}

const NotifierProvider<UpdateDownloadController> updateDownloadProvider("updateDownloadProvider");

}  // namespace kx

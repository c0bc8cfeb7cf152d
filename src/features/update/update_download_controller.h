// Runs one update download at a time and hands the file to the installer, turning every
// outcome into a state with a message the user reads. It lives as long as the app, so a
// download begun on the update page keeps going and shows on the start-up gate too.
#pragma once

#include "core/layout/form_factor.h"
#include "core/update/update_downloader.h"
#include "data/models/release.h"
#include "platform/http/cancel_token.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

enum class UpdatePhase { idle, downloading, installing, ready, error };

struct UpdateDownloadState {
    UpdatePhase phase = UpdatePhase::idle;
    std::optional<UpdateProgress> progress;
    std::optional<QString> file;
    std::optional<QString> message;
    // The message says something went wrong, also when the flow stopped in `ready`
    // with its file (the installer could not be opened).
    bool messageIsFailure = false;
    // What the user can run by hand to install the file, when the installer gave it.
    std::optional<QString> installCommand;
    bool operator==(const UpdateDownloadState&) const = default;
};

// What the user reads after the download page was (or could not be) opened for `version`.
QString downloadPageMessage(const QString& version, bool opened, const std::optional<QString>& page, HostOs os);

class UpdateDownloadController : public Notifier<UpdateDownloadState> {
public:
    UpdateDownloadController();
    ~UpdateDownloadController() override;

    UpdateDownloadState build(Ref& ref) override;

    // Downloads the release and installs it; ignored while a download or install runs.
    QCoro::Task<> start(ReleaseInfo release);
    // Hands `file`, else the state's file, to the installer; nothing without a file.
    QCoro::Task<> install(ReleaseInfo release, std::optional<QString> file = std::nullopt);
    // Cancels the running download; its partial file stays for the next start.
    void cancel();
    // Opens the folder of the state's file.
    QCoro::Task<> openFolder();

private:
    QCoro::Task<> openDownloadPage(ReleaseInfo release);
    void reportProgress(UpdateProgress progress);

    std::optional<http::CancelToken> m_cancel;
    QElapsedTimer m_sinceProgress;
    // False once the controller is gone; checked after every await.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Kept for the app's lifetime.
extern const NotifierProvider<UpdateDownloadController> updateDownloadProvider;

}  // namespace kx

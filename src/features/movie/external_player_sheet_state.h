// The state of the "Xem bằng player ngoài" sheet for one episode: its outside link, the
// server's preparation of a single file from an HLS-only episode, copying and opening the
// link in an outside player, and the episode's plain Matroska download. Lives while the
// sheet is shown; work still running when it closes stops at its next step, changing
// nothing.
#pragma once

#include "core/external_player/external_link.h"
#include "core/external_player/external_player_launcher.h"
#include "core/external_player/plain_download.h"
#include "core/external_player/remux_status.h"
#include "core/layout/form_factor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

// Why the sheet opens: an episode's outside-player action, or a request to download it.
enum class ExternalSheetPurpose { watch, download };

// What the opener gives.
struct ExternalSheetRequest {
    QString episodeId;
    QString fileTitle;  // names the saved file
    QString heading;    // shown under the title
    ExternalSheetPurpose purpose = ExternalSheetPurpose::watch;
};

// What the sheet works with.
struct ExternalSheetServices {
    std::function<QCoro::Task<ExternalLink>(QString episodeId)> fetchLink;
    RemuxStatusFetch remuxStatus;
    std::chrono::milliseconds pollInterval{2000};
    // Monotonic milliseconds.
    std::function<qint64()> clock;
    std::shared_ptr<ExternalPlayerLauncher> launcher;
    std::shared_ptr<PlainDownloadController> downloads;
    HostOs platform = hostOsOf();
    // Shows the saved file in the file manager; whether something took it.
    std::function<QCoro::Task<bool>(QString path)> reveal;
};

class ExternalPlayerSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showExternalPlayerSheet")
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    Q_PROPERTY(bool showPrepare READ showPrepare NOTIFY changed)
    Q_PROPERTY(bool showPrepared READ showPrepared NOTIFY changed)
    Q_PROPERTY(bool prepareRunning READ prepareRunning NOTIFY changed)
    Q_PROPERTY(QString prepareStartTitle READ prepareStartTitle NOTIFY changed)
    Q_PROPERTY(QString prepareError READ prepareError NOTIFY changed)
    Q_PROPERTY(QString prepareProgressText READ prepareProgressText NOTIFY changed)
    // 0..1, or -1 while the bar moves without a value.
    Q_PROPERTY(double prepareFraction READ prepareFraction NOTIFY changed)
    Q_PROPERTY(bool copyEnabled READ copyEnabled NOTIFY changed)
    // One per player: {key, title, second, enabled, accessible}.
    Q_PROPERTY(QVariantList players READ players NOTIFY changed)
    // "", "progress", "done" or "start".
    Q_PROPERTY(QString downloadMode READ downloadMode NOTIFY changed)
    Q_PROPERTY(QString downloadProgressText READ downloadProgressText NOTIFY changed)
    Q_PROPERTY(double downloadFraction READ downloadFraction NOTIFY changed)
    Q_PROPERTY(QString downloadPath READ downloadPath NOTIFY changed)
    Q_PROPERTY(bool showReveal READ showReveal NOTIFY changed)
    Q_PROPERTY(QString downloadStartTitle READ downloadStartTitle NOTIFY changed)
    Q_PROPERTY(QString downloadStartSecond READ downloadStartSecond NOTIFY changed)
    Q_PROPERTY(bool downloadStartEnabled READ downloadStartEnabled NOTIFY changed)
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY changed)
    Q_PROPERTY(QString downloadStoppedText READ downloadStoppedText NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    ExternalPlayerSheetState(ExternalSheetRequest request, ExternalSheetServices services, QObject* parent = nullptr);
    ~ExternalPlayerSheetState() override;

    // Fetches the link; a server file already being prepared is picked up.
    Q_INVOKABLE void load();
    // The sheet went away: running work stops at its next step without changing anything.
    void close();
    bool closed() const { return m_closed; }

    QString heading() const { return m_request.heading; }
    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError.value_or(QString()); }
    bool hasLink() const { return m_link.has_value(); }
    const std::optional<ExternalLink>& link() const { return m_link; }
    bool prepared() const { return m_prepared; }
    const std::optional<RemuxStatus>& preparationStatus() const { return m_prepStatus; }
    // The server prepares a single file: an HLS link with a remuxUrl.
    bool serverPrep() const;
    bool showPrepare() const { return serverPrep() && !m_prepared; }
    bool showPrepared() const { return serverPrep() && m_prepared; }
    bool prepareRunning() const { return m_prepStatus.has_value(); }
    QString prepareStartTitle() const;
    QString prepareError() const { return m_prepError.value_or(QString()); }
    QString prepareProgressText() const;
    double prepareFraction() const;
    // The link copied and opened; none without a link.
    std::optional<QString> usedLink() const;
    bool copyEnabled() const { return usedLink().has_value(); }
    QVariantList players() const;
    QString downloadMode() const;
    QString downloadProgressText() const;
    double downloadFraction() const;
    QString downloadPath() const;
    bool showReveal() const;
    QString downloadStartTitle() const;
    QString downloadStartSecond() const;
    bool downloadStartEnabled() const;
    QString downloadError() const;
    QString downloadStoppedText() const;
    QString note() const { return m_note.value_or(QString()); }

    // The rows' actions.
    Q_INVOKABLE void retry() { load(); }
    Q_INVOKABLE void startPreparation();
    Q_INVOKABLE void copyLink();
    // `key` is "vlc" or "potPlayer".
    Q_INVOKABLE void openPlayer(const QString& key);
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void cancelDownload();
    Q_INVOKABLE void reveal();

signals:
    void changed();

private:
    static QCoro::Task<> runLoad(QPointer<ExternalPlayerSheetState> self);
    static QCoro::Task<> runCheck(QPointer<ExternalPlayerSheetState> self, ExternalSheetServices services, QString url);
    static QCoro::Task<> runPreparation(QPointer<ExternalPlayerSheetState> self, ExternalSheetServices services,
                                        QString url);
    static QCoro::Task<> runOpen(QPointer<ExternalPlayerSheetState> self, std::shared_ptr<ExternalPlayerLauncher> launcher,
                                 ExternalPlayer player, QString link);
    // The sheet is closed or gone.
    static QCoro::Task<> runReveal(QPointer<ExternalPlayerSheetState> self,
                                   std::function<QCoro::Task<bool>(QString path)> reveal, QString path);
    static bool gone(const QPointer<ExternalPlayerSheetState>& self) { return !self || self->m_closed; }
    std::optional<PlainDownloadState> downloadState() const;
    bool desktop() const;
    bool phoneOnlyHls() const;
    QString folderHint() const;

    ExternalSheetRequest m_request;
    ExternalSheetServices m_services;
    std::optional<ExternalLink> m_link;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::optional<QString> m_note;
    bool m_prepared = false;
    std::optional<RemuxStatus> m_prepStatus;
    std::optional<QString> m_prepError;
    bool m_closed = false;
};

// "Đã mở bằng VLC", "Máy chưa cài VLC. …": the note for an outside player's result.
QString externalOpenMessage(ExternalOpenResult result, ExternalPlayer player);
// The note when no file manager showed the saved file: the folder, which is then on the clipboard.
QString revealFailedNote(const QString& folder);
// The load error's text for a failure of the link fetch; opened to download, an episode
// without a file reads as one that has nothing to download.
QString externalLinkErrorText(const std::exception_ptr& error,
                              ExternalSheetPurpose purpose = ExternalSheetPurpose::watch);

}  // namespace kx

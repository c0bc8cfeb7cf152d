// Saves episodes as plain Matroska files in "<Downloads>/KORVANTA", outside the offline
// queue: directly (resumable through a ".part" file), after the service has remuxed the
// episode into one file, or by a local ffmpeg remux of its HLS stream. The only record
// is the in-memory map from episode id to state, replaced whole on every change.
#pragma once

#include "core/external_player/external_link.h"
#include "core/external_player/plain_download_state.h"
#include "core/external_player/remux_status.h"
#include "core/layout/form_factor.h"
#include "platform/http/cancel_token.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kx {

namespace http {
class HttpClient;
}

class FfmpegLocator;
class HlsRelay;
class HlsRemuxer;
class PlainDownloader;
class PlainSinkFactory;

// Asks a remux address how far the service is; `start` true while preparing a download
// ("trangthai=1"), false for a mere check ("kiemtra=1").
using RemuxStatusFetch = std::function<QCoro::Task<RemuxStatus>(QString url, bool start)>;
// The body of the HLS master playlist at a URL.
using HlsMasterFetch = std::function<QCoro::Task<QString>(QString url)>;

class PlainDownloadController : public QObject, public std::enable_shared_from_this<PlainDownloadController> {
    Q_OBJECT

public:
    struct Parts {
        std::function<QCoro::Task<ExternalLink>(QString episodeId)> fetchLink;
        std::shared_ptr<PlainDownloader> downloader;
        std::shared_ptr<PlainSinkFactory> sinks;
        std::function<QString()> directory;
        HostOs platform = hostOsOf();
        RemuxStatusFetch remuxStatus;
        std::chrono::milliseconds pollInterval{2000};
        // Monotonic milliseconds; a steady clock when not set.
        std::function<qint64()> clock;
        HlsMasterFetch fetchMaster;
        std::function<std::unique_ptr<HlsRemuxer>()> makeRemuxer;
        std::function<std::optional<QString>()> findFfmpeg;
        // The local service that fetches the stream's playlists and media for ffmpeg
        // through the app's client (the media servers' trust); null when it cannot listen.
        std::function<std::unique_ptr<HlsRelay>()> makeRelay;
        // The bytes in a direct download's file: once as it starts (its resume point,
        // before the first byte) and after every block, for the month's data use.
        std::function<void(const QString& episodeId, qint64 offset, std::optional<qint64> total)> onBytes;
    };

    // Make with std::make_shared: a running start keeps the controller alive.
    explicit PlainDownloadController(Parts parts);
    ~PlainDownloadController() override;

    // The map of every episode started since the app began; entries are never removed.
    const PlainDownloadStates& states() const { return m_states; }
    std::optional<PlainDownloadState> stateOf(const QString& episodeId) const;

    // Saves the episode as "<safe display name>.mkv". Ignored while the episode is
    // preparing or downloading; a done, failed or cancelled one runs again (a direct
    // download resumes its partial file). Completes when the download has ended; the
    // outcome is the episode's state. Never throws.
    QCoro::Task<> start(QString displayName, QString episodeId);
    // Cancels the episode's transfer and kills its local remux; its start ends cancelled.
    void cancel(const QString& episodeId);

    // How long the service may take to remux one file.
    static constexpr qint64 remoteRemuxLimitMs = 2700 * 1000;
    static constexpr int remotePollFailureLimit = 5;

signals:
    // After every change of the map.
    void statesChanged();

private:
    void set(const QString& episodeId, PlainDownloadState state);
    PlainDownloadState current(const QString& episodeId) const;
    QCoro::Task<std::optional<RemuxStatus>> waitRemote(QString episodeId, QString fileName, ExternalLink link,
                                                       http::CancelToken token);
    QCoro::Task<> startHls(QString episodeId, QString fileName, ExternalLink link, http::CancelToken token);
    bool partialFileTaken(const QString& episodeId, const QString& fileName) const;

    Parts m_parts;
    PlainDownloadStates m_states;
    std::map<QString, http::CancelToken> m_tokens;
    std::map<QString, std::shared_ptr<HlsRemuxer>> m_remuxers;
    // The file name each running start writes, so two never share one partial file.
    std::map<QString, QString> m_fileNames;
};

// The status fetch and the master fetch over one client.
RemuxStatusFetch makeRemuxStatusFetch(std::shared_ptr<http::HttpClient> client);
HlsMasterFetch makeHlsMasterFetch(std::shared_ptr<http::HttpClient> client);

// The HTTP client of plain downloads: the device's User-Agent, 20 s to connect, 60 s
// between pieces, no base address and no sign-in, the media servers' trust. Closed when
// the provider is disposed.
extern const Provider<std::shared_ptr<http::HttpClient>> plainDownloadClientProvider;
extern const Provider<std::shared_ptr<PlainDownloader>> plainDownloaderProvider;
extern const Provider<std::shared_ptr<PlainSinkFactory>> plainSinkFactoryProvider;
extern const Provider<std::function<QString()>> plainDirectoryProvider;
extern const Provider<HostOs> plainDownloadPlatformProvider;
// GET <url>&trangthai=1 (or kiemtra=1); 200 and 409 are both a status.
extern const Provider<RemuxStatusFetch> remuxStatusProvider;
extern const Provider<std::chrono::milliseconds> remuxPollIntervalProvider;
extern const Provider<HlsMasterFetch> hlsMasterFetcherProvider;
extern const Provider<std::function<std::unique_ptr<HlsRemuxer>()>> hlsRemuxerFactoryProvider;
extern const Provider<std::shared_ptr<FfmpegLocator>> ffmpegLocatorProvider;
// The controller, kept for the app's lifetime.
extern const Provider<std::shared_ptr<PlainDownloadController>> plainDownloadProvider;

}  // namespace kx

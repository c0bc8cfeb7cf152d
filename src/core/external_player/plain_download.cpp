#include "core/external_player/plain_download.h"

#include "core/device/device_identity.h"
#include "core/external_player/external_link_service.h"
#include "core/external_player/ffmpeg_locator.h"
#include "core/external_player/hls_master.h"
#include "core/external_player/hls_relay.h"
#include "core/external_player/hls_remux_args.h"
#include "core/external_player/hls_remuxer.h"
#include "core/external_player/plain_download_text.h"
#include "core/external_player/plain_downloader.h"
#include "core/external_player/plain_sink.h"
#include "core/netquality/data_meter_providers.h"
#include "core/network/api_exception.h"
#include "core/offline/download_progress_hub.h"
#include "core/offline/file_system_error.h"
#include "core/offline/offline_download_client.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>

namespace kx {

namespace {

bool isCancel(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpFailure& failure) {
        return failure.kind() == http::HttpFailureKind::cancel;
    } catch (...) {
        return false;
    }
}

QString serverNote(const QString& state) {
    if (state == QLatin1String("dang-ghep"))
        return QStringLiteral("Máy chủ đang chuẩn bị file…");
    if (state == QLatin1String("dang-tai-len"))
        return QStringLiteral("Máy chủ đang lưu file vào kho…");
    return QStringLiteral("Đang xếp hàng chuẩn bị file…");
}

QString noFfmpegText(HostOs platform) {
    if (platform == HostOs::windows || platform == HostOs::macos)
        return QStringLiteral("Chưa có ffmpeg để ghép tập này thành MKV. Cài ffmpeg rồi thử lại, hoặc dùng "
                              "\"Mở bằng VLC/PotPlayer\".");
    return QStringLiteral("Tập này chỉ có bản HLS nên điện thoại chưa tải về thành file được. Dùng \"Mở bằng VLC\" "
                          "hoặc \"Sao chép link\".");
}

void removeQuietly(const QString& path) {
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

PlainDownloadState stateWith(PlainDownloadStatus status, qint64 offset = 0, std::optional<qint64> total = {}) {
    PlainDownloadState state;
    state.status = status;
    state.offset = offset;
    state.total = total;
    return state;
}

PlainDownloadState failedWith(QString message, qint64 offset = 0, std::optional<qint64> total = {}) {
    PlainDownloadState state = stateWith(PlainDownloadStatus::failed, offset, total);
    state.message = std::move(message);
    return state;
}

// The code of a service that answered with a refusal; none for anything else.
std::optional<QString> plainRefusalOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        if (!failure.isNetwork() && !failure.code().isEmpty())
            return failure.code();
    } catch (...) {
    }
    return std::nullopt;
}

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PlainDownloadController::PlainDownloadController(Parts parts) : m_parts(std::move(parts)) {
    if (!m_parts.clock)
        m_parts.clock = steadyMs;
}

PlainDownloadController::~PlainDownloadController() = default;

std::optional<PlainDownloadState> PlainDownloadController::stateOf(const QString& episodeId) const {
    const auto it = m_states.constFind(episodeId);
    return it == m_states.constEnd() ? std::nullopt : std::optional(*it);
}

void PlainDownloadController::set(const QString& episodeId, PlainDownloadState state) {
    // A new map each time, so whoever kept the old one still sees the old states.
    PlainDownloadStates next = m_states;
    next.insert(episodeId, std::move(state));
    m_states = std::move(next);
    emit statesChanged();
}

PlainDownloadState PlainDownloadController::current(const QString& episodeId) const {
    return m_states.value(episodeId);
}

bool PlainDownloadController::partialFileTaken(const QString& episodeId, const QString& fileName) const {
    return std::any_of(m_fileNames.begin(), m_fileNames.end(),
                       [&](const auto& entry) { return entry.first != episodeId && entry.second == fileName; });
}

void PlainDownloadController::cancel(const QString& episodeId) {
    if (const auto token = m_tokens.find(episodeId); token != m_tokens.end())
        token->second.cancel(QStringLiteral("cancel"));
    if (const auto remuxer = m_remuxers.find(episodeId); remuxer != m_remuxers.end())
        remuxer->second->cancel();
}

QCoro::Task<> PlainDownloadController::start(QString displayName, QString episodeId) {
    if (const std::optional<PlainDownloadState> running = stateOf(episodeId);
        running && (running->status == PlainDownloadStatus::preparing ||
                    running->status == PlainDownloadStatus::downloading))
        co_return;
    const std::shared_ptr<PlainDownloadController> self = shared_from_this();
    const QString fileName = safeMediaFileName(displayName);
    if (partialFileTaken(episodeId, fileName)) {
        // Two writers of one partial file would corrupt both: the running one goes on.
        set(episodeId, failedWith(plainDownloadErrorText(nullptr)));
        co_return;
    }
    http::CancelToken token;
    m_tokens[episodeId] = token;
    m_fileNames[episodeId] = fileName;
    set(episodeId, stateWith(PlainDownloadStatus::preparing));

    std::unique_ptr<PlainSink> sink;
    std::exception_ptr error;
    try {
        QCoro::Task<ExternalLink> fetching = m_parts.fetchLink(episodeId);
        const ExternalLink link = co_await std::move(fetching);
        std::optional<qint64> expected = link.sizeBytes;
        std::optional<QString> url = link.url;
        if (link.kind == QLatin1String("hls")) {
            url.reset();
            if (!link.remuxUrl) {
                QCoro::Task<> remuxing = startHls(episodeId, fileName, link, token);
                co_await std::move(remuxing);
            } else {
                QCoro::Task<std::optional<RemuxStatus>> waiting = waitRemote(episodeId, fileName, link, token);
                const std::optional<RemuxStatus> ready = co_await std::move(waiting);
                if (ready) {
                    if (ready->size)
                        expected = ready->size;
                    url = link.remuxUrl;
                }
            }
        }
        if (url) {
            if (token.isCancelled())
                throw http::HttpFailure(http::HttpFailureKind::cancel, http::RequestOptions{}, token.reason());
            sink = m_parts.sinks->open(fileName);
            set(episodeId, stateWith(PlainDownloadStatus::downloading, sink->offset(), expected));
            if (m_parts.onBytes)
                m_parts.onBytes(episodeId, sink->offset(), expected);
            QCoro::Task<qint64> downloading = m_parts.downloader->download(
                *url, *sink, token, [this, &episodeId, expected](qint64 offset, std::optional<qint64> total) {
                    set(episodeId, stateWith(PlainDownloadStatus::downloading, offset, total ? total : expected));
                    if (m_parts.onBytes)
                        m_parts.onBytes(episodeId, offset, total ? total : expected);
                });
            co_await std::move(downloading);
            QCoro::Task<QString> finishing = sink->finish();
            const QString path = co_await std::move(finishing);
            sink.reset();
            const PlainDownloadState now = current(episodeId);
            PlainDownloadState done = stateWith(PlainDownloadStatus::done, now.total.value_or(now.offset), now.total);
            done.path = path;
            set(episodeId, std::move(done));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (sink) {
            // The blocks handed over land first, so the partial file holds the offset shown.
            QCoro::Task<> aborting = sink->abort();
            co_await std::move(aborting);
        }
        const PlainDownloadState now = current(episodeId);
        if (isCancel(error))
            set(episodeId, stateWith(PlainDownloadStatus::cancelled, now.offset, now.total));
        else {
            PlainDownloadState failed = failedWith(plainDownloadErrorText(error), now.offset, now.total);
            failed.refusal = plainRefusalOf(error);
            set(episodeId, std::move(failed));
        }
    }
    m_tokens.erase(episodeId);
    m_fileNames.erase(episodeId);
}

QCoro::Task<std::optional<RemuxStatus>> PlainDownloadController::waitRemote(QString episodeId, QString fileName,
                                                                           ExternalLink link, http::CancelToken token) {
    const qint64 deadline = m_parts.clock() + remoteRemuxLimitMs;
    int failures = 0;
    while (true) {
        if (token.isCancelled()) {
            set(episodeId, stateWith(PlainDownloadStatus::cancelled));
            co_return std::nullopt;
        }
        std::optional<RemuxStatus> status;
        std::exception_ptr error;
        try {
            QCoro::Task<RemuxStatus> asking = m_parts.remuxStatus(*link.remuxUrl, true);
            status = co_await std::move(asking);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            if (token.isCancelled())
                continue;
            if (++failures >= remotePollFailureLimit) {
                set(episodeId, failedWith(plainDownloadErrorText(error)));
                co_return std::nullopt;
            }
            co_await QCoro::sleepFor(m_parts.pollInterval);
            continue;
        }
        if (status->state == QLatin1String("xong"))
            co_return status;
        if (status->state == QLatin1String("loi")) {
            set(episodeId, failedWith((QStringLiteral("Máy chủ chuẩn bị file không thành công. ") +
                                       status->message.value_or(QString()))
                                          .trimmed()));
            co_return std::nullopt;
        }
        if (status->state == QLatin1String("tat")) {
            QCoro::Task<> remuxing = startHls(episodeId, fileName, link, token);
            co_await std::move(remuxing);
            co_return std::nullopt;
        }
        PlainDownloadState preparing = stateWith(PlainDownloadStatus::preparing);
        if (status->percent)
            preparing.knownFraction = std::clamp(*status->percent / 100.0, 0.0, 1.0);
        preparing.message = serverNote(status->state);
        set(episodeId, std::move(preparing));
        // Only after a status: a run of failed polls ends by the failure count alone.
        if (m_parts.clock() > deadline) {
            set(episodeId, failedWith(QStringLiteral("Máy chủ ghép quá lâu. Thử lại sau.")));
            co_return std::nullopt;
        }
        co_await QCoro::sleepFor(m_parts.pollInterval);
        failures = 0;
    }
}

QCoro::Task<> PlainDownloadController::startHls(QString episodeId, QString fileName, ExternalLink link,
                                                http::CancelToken token) {
    const std::optional<QString> ffmpeg = m_parts.findFfmpeg();
    if (!ffmpeg) {
        set(episodeId, failedWith(noFfmpegText(m_parts.platform)));
        co_return;
    }
    QCoro::Task<QString> fetching = m_parts.fetchMaster(link.url);
    const QString masterText = co_await std::move(fetching);
    const HlsMaster master = parseHlsMaster(masterText, link.url);
    const std::optional<HlsVariant> variant = pickBestVariant(master.variants);
    if (!variant) {
        set(episodeId, failedWith(QStringLiteral("Không đọc được danh sách bản phát của tập này.")));
        co_return;
    }
    const QString folder = m_parts.directory();
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("mkdir"), folder, errno);
    // A local remux never resumes.
    const QString workPath = folder + QLatin1Char('/') + fileName + QStringLiteral(".part");
    if (QFileInfo::exists(workPath) && !QFile::remove(workPath))
        throw FileSystemError(QStringLiteral("remove"), workPath, errno);
    // ffmpeg opens only the relay's loopback addresses; the relay fetches each playlist,
    // segment and the subtitle under the media trust when ffmpeg asks for it.
    const std::unique_ptr<HlsRelay> relay = m_parts.makeRelay ? m_parts.makeRelay() : nullptr;
    if (!relay) {
        set(episodeId, failedWith(plainDownloadErrorText(nullptr)));
        co_return;
    }
    const QStringList arguments = buildRelayedRemuxArgs(*relay, master.audios, workPath, link.subtitleUrl, *variant);

    std::shared_ptr<HlsRemuxer> remuxer = m_parts.makeRemuxer();
    m_remuxers[episodeId] = remuxer;
    // What the relay could not fetch fails the whole remux: ffmpeg need not read on.
    relay->setOnFailure([weak = std::weak_ptr<HlsRemuxer>(remuxer)] {
        if (const std::shared_ptr<HlsRemuxer> running = weak.lock())
            running->cancel();
    });
    const std::optional<qint64> duration = link.durationSec;
    set(episodeId, stateWith(PlainDownloadStatus::downloading));
    std::exception_ptr error;
    try {
        std::optional<RemuxResult> result;
        if (!token.isCancelled()) {
            QCoro::Task<RemuxResult> running =
                remuxer->run(*ffmpeg, arguments, [this, &episodeId, &workPath, duration](double seconds) {
                    const QFileInfo work(workPath);
                    PlainDownloadState progress =
                        stateWith(PlainDownloadStatus::downloading, work.exists() ? work.size() : 0);
                    if (duration && *duration > 0)
                        progress.knownFraction = std::clamp(seconds / static_cast<double>(*duration), 0.0, 1.0);
                    set(episodeId, std::move(progress));
                });
            result = co_await std::move(running);
        }
        if (!result || token.isCancelled()) {
            removeQuietly(workPath);
            set(episodeId, stateWith(PlainDownloadStatus::cancelled));
        } else if (const std::exception_ptr fetchFailure = relay->failure()) {
            // ffmpeg skips what it cannot read and may still exit 0.
            removeQuietly(workPath);
            set(episodeId, failedWith(QStringLiteral("Ghép MKV không thành công. ") + plainDownloadErrorText(fetchFailure)));
        } else if (result->cancelled) {
            removeQuietly(workPath);
            set(episodeId, stateWith(PlainDownloadStatus::cancelled));
        } else if (!result->ok) {
            removeQuietly(workPath);
            set(episodeId,
                failedWith((QStringLiteral("Ghép MKV không thành công. ") + result->error.value_or(QString())).trimmed()));
        } else {
            const QString finalPath = freePlainPath(folder, fileName);
            if (!QFile::rename(workPath, finalPath))
                throw FileSystemError(QStringLiteral("rename"), workPath, errno);
            const qint64 size = QFileInfo(finalPath).size();
            PlainDownloadState done = stateWith(PlainDownloadStatus::done, size, size);
            done.path = finalPath;
            done.knownFraction = 1.0;
            set(episodeId, std::move(done));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        removeQuietly(workPath);
        set(episodeId, failedWith(plainDownloadErrorText(error)));
    }
    m_remuxers.erase(episodeId);
}

RemuxStatusFetch makeRemuxStatusFetch(std::shared_ptr<http::HttpClient> client) {
    return [client](QString url, bool start) -> QCoro::Task<RemuxStatus> {
        const QString address = url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                                (start ? QStringLiteral("trangthai=1") : QStringLiteral("kiemtra=1"));
        http::RequestOptions request = client->prepare("GET", address);
        request.responseType = http::ResponseType::bytes;
        request.redirects = {};
        request.validateStatus = [](int status) { return status == 200 || status == 409; };
        QCoro::Task<http::HttpResponse> fetching = client->fetch(std::move(request));
        const http::HttpResponse response = co_await std::move(fetching);
        const QByteArray* body = std::get_if<QByteArray>(&response.data);
        if (!body || body->trimmed().isEmpty())
            co_return RemuxStatus::fromJson(QJsonObject());
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(*body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw std::runtime_error("remux status is not a JSON object");
        co_return RemuxStatus::fromJson(document.object());
    };
}

HlsMasterFetch makeHlsMasterFetch(std::shared_ptr<http::HttpClient> client) {
    return [client](QString url) -> QCoro::Task<QString> {
        http::RequestOptions request = client->prepare("GET", url);
        request.responseType = http::ResponseType::bytes;
        request.redirects = {};
        request.validateStatus = [](int status) { return status >= 200 && status < 300; };
        QCoro::Task<http::HttpResponse> fetching = client->fetch(std::move(request));
        const http::HttpResponse response = co_await std::move(fetching);
        const QByteArray* body = std::get_if<QByteArray>(&response.data);
        co_return body ? QString::fromUtf8(*body) : QString();
    };
}

const Provider<std::shared_ptr<http::HttpClient>> plainDownloadClientProvider(
    "plainDownloadClientProvider", [](Ref& ref) {
        std::shared_ptr<http::HttpClient> client = makeOfflineDownloadClient(ref.watch(deviceIdentityProvider));
        ref.onDispose([client] { client->close(true); });
        return client;
    });

const Provider<std::shared_ptr<PlainDownloader>> plainDownloaderProvider("plainDownloaderProvider", [](Ref& ref) {
    return std::make_shared<PlainDownloader>(ref.watch(plainDownloadClientProvider));
});

const Provider<std::function<QString()>> plainDirectoryProvider("plainDirectoryProvider",
                                                                [](Ref&) { return std::function(defaultPlainDirectory); });

const Provider<std::shared_ptr<PlainSinkFactory>> plainSinkFactoryProvider(
    "plainSinkFactoryProvider",
    [](Ref& ref) -> std::shared_ptr<PlainSinkFactory> {
        return std::make_shared<FilePlainSinkFactory>(ref.watch(plainDirectoryProvider));
    });

const Provider<HostOs> plainDownloadPlatformProvider("plainDownloadPlatformProvider", [](Ref&) { return hostOsOf(); });

const Provider<RemuxStatusFetch> remuxStatusProvider("remuxStatusProvider", [](Ref& ref) {
    return makeRemuxStatusFetch(ref.watch(plainDownloadClientProvider));
});

const Provider<std::chrono::milliseconds> remuxPollIntervalProvider("remuxPollIntervalProvider",
                                                                    [](Ref&) { return std::chrono::milliseconds(2000); });

const Provider<HlsMasterFetch> hlsMasterFetcherProvider("hlsMasterFetcherProvider", [](Ref& ref) {
    return makeHlsMasterFetch(ref.watch(plainDownloadClientProvider));
});

const Provider<std::function<std::unique_ptr<HlsRemuxer>()>> hlsRemuxerFactoryProvider(
    "hlsRemuxerFactoryProvider",
    [](Ref&) { return std::function<std::unique_ptr<HlsRemuxer>()>([] { return std::make_unique<HlsRemuxer>(); }); });

const Provider<std::shared_ptr<FfmpegLocator>> ffmpegLocatorProvider("ffmpegLocatorProvider", [](Ref&) {
    FfmpegLocator::Parts parts;
    parts.platform = hostOsOf();
    return std::make_shared<FfmpegLocator>(std::move(parts));
});

const Provider<std::shared_ptr<PlainDownloadController>> plainDownloadProvider(
    "plainDownloadProvider", [](Ref& ref) {
        PlainDownloadController::Parts parts;
        const std::shared_ptr<ExternalLinkService> links = ref.read(externalLinkServiceProvider);
        parts.fetchLink = [links](QString episodeId) { return links->fetch(std::move(episodeId)); };
        parts.downloader = ref.read(plainDownloaderProvider);
        parts.sinks = ref.read(plainSinkFactoryProvider);
        parts.directory = ref.read(plainDirectoryProvider);
        parts.platform = ref.read(plainDownloadPlatformProvider);
        parts.remuxStatus = ref.read(remuxStatusProvider);
        parts.pollInterval = ref.read(remuxPollIntervalProvider);
        parts.fetchMaster = ref.read(hlsMasterFetcherProvider);
        parts.makeRemuxer = ref.read(hlsRemuxerFactoryProvider);
        const std::shared_ptr<FfmpegLocator> locator = ref.read(ffmpegLocatorProvider);
        parts.findFfmpeg = [locator] { return locator->find(); };
        const std::shared_ptr<http::HttpClient> mediaClient = ref.read(plainDownloadClientProvider);
        parts.makeRelay = [mediaClient] { return HlsRelay::start(mediaClient); };
        // The downloads' progress meets the month's data meter there; it lives as long as
        // the controller.
        const std::shared_ptr<DownloadProgressHub> hub = ref.read(downloadProgressHubProvider);
        ref.listen(offlineDataMeterProvider, [](const std::shared_ptr<DownloadDataMeter>&) {});
        parts.onBytes = [hub](const QString& episodeId, qint64 offset, std::optional<qint64> total) {
            hub->add(DownloadProgress{QStringLiteral("plain:") + episodeId, offset, total.value_or(0), 0});
        };
        return std::make_shared<PlainDownloadController>(std::move(parts));
    });

}  // namespace kx

/*
 * Loads pictures by address through a memory cache of decoded images, a disk cache of undecoded
 * bytes and the network, in that order. load() checks memory, then the address rules, gets the
 * bytes from bytesOf(), decodes them on a worker pool and remembers the image. Decoded images are
 * kept per address and width, while downloads and disk entries go by address alone, so two widths
 * of one picture share a single fetch. Failures to fetch or decode reach the caller as
 * ImageLoadError.
 */
#include "ui/image_loader.h"

#include "build_settings.h"
#include "core/build_setting.h"
#include "core/network/platform_transport.h"
#include "platform/async/completion.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/http_failure.h"
#include "ui/image_address.h"
#include "ui/image_decode.h"

#include <QDateTime>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QStandardPaths>

#include <QCoro/QCoroFuture>

#include <chrono>
#include <climits>

namespace kx {

namespace {
constexpr int maxRedirects = 5;
constexpr int keepDays = 30;

QString memoryKey(const QString& url, std::optional<int> decodeWidth) {
    return url + QLatin1Char('\n') + (decodeWidth ? QString::number(*decodeWidth) : QStringLiteral("full"));
}

// The cost is in KiB and at least 1: an image of 1025 bytes costs 2.
int costOf(const QImage& image) {
    // Rounded up, so that the bound holds to the byte.
    return int(std::max<qsizetype>(1, (image.sizeInBytes() + 1023) / 1024));
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

// The state shared by the caller that downloads and those that wait for it. `bytes` and `error`
// are final before `done` completes; an empty `error` means success.
struct ImageLoader::Download {
    Completion done;
    QByteArray bytes;
    QString error;
};

ImageLoader::ImageLoader(std::shared_ptr<http::HttpTransport> transport, ImageLoaderOptions options)
    : m_transport(std::move(transport)), m_options(std::move(options)) {
    // The limit is rounded down to whole KiB and capped to fit QCache's int.
    m_memory.setMaxCost(int(std::min<qint64>(m_options.memoryCacheBytes / 1024, INT_MAX)));
    m_decoders.setMaxThreadCount(2);
    forgetDiskCache();
}

// Puts a new cache object on the same folder without deleting the files there. With no folder
// m_disk stays null, and the disk steps are skipped.
void ImageLoader::forgetDiskCache() {
    if (m_options.cacheDir.isEmpty())
        return;
    m_disk = std::make_unique<QNetworkDiskCache>();
    m_disk->setCacheDirectory(m_options.cacheDir);
    m_disk->setMaximumCacheSize(m_options.diskCacheBytes);
}

ImageLoader::~ImageLoader() = default;

// Returns a copy, which shares its pixels, because the cache may delete its own object at a later
// insert.
std::optional<QImage> ImageLoader::cached(const QString& url, std::optional<int> decodeWidth) {
    if (const QImage* image = m_memory.object(memoryKey(url, decodeWidth)))
        return *image;
    return std::nullopt;
}

qint64 ImageLoader::memoryBytes() const {
    qint64 total = 0;
    for (const QString& key : m_memory.keys()) {
        if (const QImage* image = m_memory.object(key))
            total += image->sizeInBytes();
    }
    return total;
}

void ImageLoader::clearMemory() {
    m_memory.clear();
}

// The arguments are taken by value because the coroutine still uses them after its first
// suspension, when a caller's originals may be gone.
QCoro::Task<QImage> ImageLoader::load(QString url, std::optional<int> decodeWidth) {
    if (std::optional<QImage> image = cached(url, decodeWidth))
        co_return *image;
    const std::optional<QUrl> address = fetchableImageUrl(url, m_options.serviceOrigin);
    if (!address)
        throw ImageLoadError("this address is not fetched");
    // Named, not temporaries inside the co_await: g++ 12 destroys such temporaries twice.
    QCoro::Task<QByteArray> fetching = bytesOf(*address);
    const QByteArray bytes = co_await std::move(fetching);
    // The bytes are captured by value, so the worker thread does not depend on this coroutine's
    // locals.
    auto decode = [bytes, decodeWidth] { return decodePicture(bytes, decodeWidth); };
    QFuture<QImage> decoding = runOnWorker(m_decoders, std::move(decode));
    QImage image = co_await decoding;
    if (image.isNull()) {
        // Whatever was stored is no picture: fetch it afresh next time.
        if (m_disk)
            m_disk->remove(*address);
        throw ImageLoadError("the answer is not a picture");
    }
    // The cache owns the new copy and deletes it at once if it costs more than the whole limit, so
    // the local image is what gets returned.
    m_memory.insert(memoryKey(url, decodeWidth), new QImage(image), costOf(image));
    co_return image;
}

// Nothing suspends between the lookup in m_downloads and the insert, so a second caller on the
// same thread finds the running download instead of starting another.
QCoro::Task<QByteArray> ImageLoader::bytesOf(QUrl url) {
    const QString key = url.toString(QUrl::FullyEncoded);
    if (auto running = m_downloads.value(key)) {
        co_await running->done;
        if (!running->error.isEmpty())
            throw ImageLoadError(running->error.toStdString());
        co_return QByteArray(running->bytes);
    }
    if (std::optional<QByteArray> stored = fromDisk(url))
        co_return *stored;

    auto mine = std::make_shared<Download>();
    m_downloads.insert(key, mine);
    // The exception is held back as text so that the entry is removed and the waiters are woken on
    // failure too; they then throw the same message.
    try {
        QCoro::Task<QByteArray> downloading = download(url);
        mine->bytes = co_await std::move(downloading);
    } catch (const std::exception& e) {
        mine->error = QString::fromUtf8(e.what());
        if (mine->error.isEmpty())
            mine->error = QStringLiteral("download failed");
    }
    // Removed before the waiters resume, so that one of them asking again starts a new download
    // rather than joining this finished one.
    m_downloads.remove(key);
    mine->done.complete();
    if (!mine->error.isEmpty())
        throw ImageLoadError(mine->error.toStdString());
    toDisk(url, mine->bytes);
    co_return QByteArray(mine->bytes);
}

QCoro::Task<QByteArray> ImageLoader::download(QUrl url) {
    using namespace std::chrono_literals;
    // The first request is hop 0. Five redirects are followed, and a sixth, met at hop 5, throws.
    for (int hop = 0;; ++hop) {
        http::RequestOptions request;
        request.method = "GET";
        request.path = url.toString(QUrl::FullyEncoded);
        request.responseType = http::ResponseType::bytes;
        request.timeouts = {15s, 15s, 30s};
        // Redirects are followed here, so that each target passes the address check.
        request.redirects = {false, 0};
        // Accepts each status here so that redirects and errors come back as responses and are
        // sorted out below.
        request.validateStatus = [](int) { return true; };
        http::HttpResponse response;
        QCoro::Task<http::HttpResponse> sending = m_transport->send(std::move(request), nullptr);
        try {
            response = co_await std::move(sending);
        } catch (const http::HttpFailure& failure) {
            throw ImageLoadError(("download failed: " + failure.message()).toStdString());
        }
        if (isRedirect(response.statusCode)) {
            const QString location = response.headers.value(QStringLiteral("location"));
            // A relative location is resolved against the address just requested, not the first
            // one of the chain.
            const std::optional<QUrl> next =
                location.isEmpty() ? std::nullopt
                                   : fetchableImageUrl(url.resolved(QUrl(location)).toString(), m_options.serviceOrigin);
            if (!next)
                throw ImageLoadError("redirected to an address that is not fetched");
            if (hop + 1 > maxRedirects)
                throw ImageLoadError("too many redirects");
            url = *next;
            continue;
        }
        if (response.statusCode < 200 || response.statusCode > 299)
            throw ImageLoadError(("status " + QString::number(response.statusCode)).toStdString());
        // An answer without a byte array counts as empty; toDisk() does not store it and load()
        // then reports that it is not a picture.
        const QByteArray* bytes = std::get_if<QByteArray>(&response.data);
        co_return bytes ? *bytes : QByteArray();
    }
}

std::optional<QByteArray> ImageLoader::fromDisk(const QUrl& url) {
    if (!m_disk)
        return std::nullopt;
    const QNetworkCacheMetaData meta = m_disk->metaData(url);
    if (!meta.isValid())
        return std::nullopt;
    // Expired entries are dropped on reading, and the caller then downloads the picture again.
    if (meta.expirationDate().isValid() && meta.expirationDate() < QDateTime::currentDateTimeUtc()) {
        m_disk->remove(url);
        return std::nullopt;
    }
    // data() hands the device over to the caller, so it is freed here.
    std::unique_ptr<QIODevice> device(m_disk->data(url));
    if (!device)
        return std::nullopt;
    return device->readAll();
}

// Each entry expires keepDays after it was stored; the server's caching headers are not consulted.
void ImageLoader::toDisk(const QUrl& url, const QByteArray& bytes) {
    if (!m_disk || bytes.isEmpty())
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    meta.setLastModified(now);
    meta.setExpirationDate(now.addDays(keepDays));
    // The cache keeps ownership of the prepared device: insert() commits the entry, and remove()
    // abandons one that was only partly written.
    if (QIODevice* device = m_disk->prepare(meta)) {
        if (device->write(bytes) == bytes.size())
            m_disk->insert(device);
        else
            m_disk->remove(url);
    }
}

// An empty result, when the platform names no cache location, leaves the loader without a disk
// cache.
QString imageCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/images");
}

const Provider<std::shared_ptr<ImageLoader>> imageLoaderProvider("imageLoaderProvider", [](Ref&) {
    ImageLoaderOptions options;
    options.cacheDir = imageCacheFolder();
    options.serviceOrigin = buildSetting("KORVANTA_SERVICE_ORIGIN", build::serviceOrigin);
    return std::make_shared<ImageLoader>(makePlatformTransport(), options);
});

}  // namespace kx

// Fetches and decodes the pictures of network images. Pictures are looked up in three
// places: decoded in memory (by address and decode width), as bytes in a disk cache
// (kept 30 days), and on the network, over the app's transport. Only addresses that
// fetchableImageUrl accepts are requested, also when a redirect points elsewhere. The
// decoded pictures in memory are bounded: past the bound the least recently shown go
// first, so memory does not grow with a long list. Two
// requests for one address at the same time share one download.
#pragma once

#include "platform/http/http_transport.h"
#include "platform/provider/provider.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkDiskCache;

namespace kx {

// A picture that could not be had: refused address, failed download, not a picture.
class ImageLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ImageLoaderOptions {
    QString cacheDir;  // the disk cache's folder; empty: no disk cache
    qint64 diskCacheBytes = 256LL * 1024 * 1024;
    qint64 memoryCacheBytes = 48LL * 1024 * 1024;
    QString serviceOrigin;  // its plain-http addresses are fetched too
};

class ImageLoader {
public:
    ImageLoader(std::shared_ptr<http::HttpTransport> transport, ImageLoaderOptions options);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The picture at `url`, decoded `decodeWidth` pixels wide (none: at its own size).
    // Fails with ImageLoadError. The loader must outlive the task.
    QCoro::Task<QImage> load(QString url, std::optional<int> decodeWidth);

    // The decoded picture when it is in memory already.
    std::optional<QImage> cached(const QString& url, std::optional<int> decodeWidth);

    // The bytes of the decoded pictures held in memory.
    qint64 memoryBytes() const;
    void clearMemory();
    // Starts the disk cache afresh after its files were deleted behind its back, so it
    // counts from the folder as it now is.
    void forgetDiskCache();

private:
    struct Download;
    QCoro::Task<QByteArray> bytesOf(QUrl url);
    QCoro::Task<QByteArray> download(QUrl url);
    std::optional<QByteArray> fromDisk(const QUrl& url);
    void toDisk(const QUrl& url, const QByteArray& bytes);

    std::shared_ptr<http::HttpTransport> m_transport;
    ImageLoaderOptions m_options;
    std::unique_ptr<QNetworkDiskCache> m_disk;
    QCache<QString, QImage> m_memory;  // cost in KiB
    QHash<QString, std::shared_ptr<Download>> m_downloads;
    // Two pictures at most are decoded at once: each decode holds the whole source picture
    // for a while, and every thread keeps a heap of its own.
    QThreadPool m_decoders;
};

// The disk cache's folder of the app's loader: the app's cache folder and "/images";
// empty when the system gives no cache folder.
QString imageCacheFolder();

// The app's loader: the platform transport and a disk cache in the app's cache folder.
extern const Provider<std::shared_ptr<ImageLoader>> imageLoaderProvider;

}  // namespace kx

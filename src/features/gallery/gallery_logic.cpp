/*
 * Supplies the gallery's rules for zoom, position and file names, and fetches and stores one
 * image. Saving checks the address, asks for a path, downloads into memory and writes the file on
 * a worker; the outcome comes back as a status that gallerySaveText() turns into a sentence. The
 * download enforces the address rule on each redirect, a size limit and an image check before any
 * bytes are returned. The small helpers hold no state and can be called in any order.
 */
#include "features/gallery/gallery_logic.h"

#include "core/network/platform_transport.h"
#include "data/repositories/me_repository.h"
#include "services/catalog/movie_detail_logic.h"
#include "platform/async/run_on_worker.h"
#include "platform/files/save_file_dialog.h"
#include "platform/files/write_whole.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/response_stream.h"

#include <QByteArrayList>
#include <QCoro/QCoroFuture>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace kx {

namespace {

constexpr double galleryScaleStep = 1.25;
constexpr double galleryMinScale = 1.0;
constexpr double galleryMaxScale = 5.0;
constexpr int galleryMaxRedirects = 3;
constexpr std::chrono::seconds galleryReceiveTimeout{60};

GalleryImageKind galleryKind(DetailImageKind kind) {
    switch (kind) {
    case DetailImageKind::poster: return GalleryImageKind::poster;
    case DetailImageKind::banner: return GalleryImageKind::banner;
    case DetailImageKind::other: break;
    }
    return GalleryImageKind::other;
}

// Keeps the pieces as they come and counts them; joined once at the end.
class CountingCollector {
public:
    void add(QByteArray piece) {
        // The size is read before the piece is moved away; after the move it would be lost.
        m_size += piece.size();
        m_pieces.append(std::move(piece));
    }
    qint64 size() const { return m_size; }
    QByteArray take() {
        // A single piece is handed over as it is, which spares a second copy of the image.
        QByteArray whole = m_pieces.size() == 1 ? m_pieces.first() : m_pieces.join();
        m_pieces.clear();
        return whole;
    }

private:
    QByteArrayList m_pieces;
    qint64 m_size = 0;
};

// A file name from the alias: no separators or control characters, no leading dots.
QString safeAlias(const QString& alias) {
    QString out;
    out.reserve(alias.size());
    // Replaces separators before the dots are stripped, so an alias cannot name another folder:
    // ../a/b becomes ..-a-b and then -a-b.
    for (const QChar ch : alias)
        out += ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control ? QLatin1Char('-') : ch;
    qsizetype dots = 0;
    while (dots < out.size() && out.at(dots) == QLatin1Char('.'))
        ++dots;
    out = out.mid(dots).trimmed();
    // An alias of dots alone ends up empty here and gets a fixed name instead.
    return out.isEmpty() ? QStringLiteral("korvanta") : out;
}

}  // namespace

QList<GalleryItem> buildGalleryItems(const MovieDetail& detail) {
    QList<GalleryItem> items;
    for (const DetailImage& image : buildDetailImages(detail))
        items.append(GalleryItem{image.url, galleryKind(image.kind)});
    return items;
}

int clampGalleryIndex(int index, int count) {
    // An empty gallery needs its own answer, because std::clamp is undefined when the upper bound,
    // here -1, is below the lower. With five images, 7 becomes 4 and -1 becomes 0.
    if (count < 1)
        return 0;
    return std::clamp(index, 0, count - 1);
}

double stepGalleryScale(bool zoomIn, double scale) {
    // Steps multiply, so zooming in and then out returns to the same scale unless a bound cut it.
    // From 4.5 a step in gives 5.625, held at 5.0, and a step out from there gives 4.0.
    const double next = zoomIn ? scale * galleryScaleStep : scale / galleryScaleStep;
    return std::clamp(next, galleryMinScale, galleryMaxScale);
}

QString formatGalleryScale(double scale) {
    // One decimal is for display only: two steps in from 1.0 make 1.5625, shown as 1.6x.
    return QString::number(scale, 'f', 1) + QLatin1Char('x');
}

bool isSafeGalleryImageUrl(const QString& url) {
    // Strict parsing rejects malformed addresses instead of repairing them. Beyond https and a
    // host, the rule refuses a user name or password placed before the host.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().toLower() == QLatin1String("https") && !parsed.host().isEmpty() &&
           parsed.userInfo().isEmpty();
}

QString galleryFileExtension(const QString& url) {
    const QUrl parsed(url);
    // Looks at the path alone, so a query does not count: pic.PNG?w=2 gives png. A dot in a folder
    // name yields an ending such as b/c, which is not in the list and falls back to jpg.
    const QString path = parsed.isValid() ? parsed.path().toLower() : QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("jpg");
    const QString ending = path.mid(dot + 1);
    static const QStringList known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("webp")};
    return known.contains(ending) ? ending : QStringLiteral("jpg");
}

QString galleryFileName(const QString& alias, int index, const QString& url) {
    // The index counts from 0 and the name from 1, so the first image of alias abc is abc-1.jpg.
    return safeAlias(alias) + QLatin1Char('-') + QString::number(index + 1) + QLatin1Char('.') +
           galleryFileExtension(url);
}

GalleryDownloadException::GalleryDownloadException(QString code)
    : m_code(std::move(code)), m_what(toString().toStdString()) {}

QString GalleryDownloadException::toString() const {
    return QStringLiteral("GalleryDownloadException(") + m_code + QLatin1Char(')');
}

// Returns the whole image or throws: GalleryDownloadException for a broken rule, the HTTP layer's
// own errors otherwise. The address is taken by value because the coroutine may outlive the
// caller's string.
QCoro::Task<QByteArray> downloadGalleryImage(http::HttpClient& client, QString url) {
    if (!isSafeGalleryImageUrl(url))
        throw GalleryDownloadException(QStringLiteral("not-https"));
    http::CancelToken token;
    http::RequestOptions request = client.prepare("GET", url.trimmed());
    request.responseType = http::ResponseType::bytes;
    request.redirects.follow = true;
    request.redirects.maxRedirects = galleryMaxRedirects;
    // Every hop keeps to the same address rule as the first.
    request.redirects.allowHop = [](const QUrl& next) { return isSafeGalleryImageUrl(next.toString()); };
    request.timeouts.receive = galleryReceiveTimeout;
    request.cancelToken = token;

    QCoro::Task<std::unique_ptr<http::ResponseStream>> opening = http::openStream(client, request);
    std::unique_ptr<http::ResponseStream> stream = co_await std::move(opening);
    const http::ResponseHead head = stream->head();
    const auto stop = [&] {
        // Cancels the request as well as dropping the stream, so an oversized image does not go on
        // arriving.
        token.cancel(QStringLiteral("image too large"));
        stream->discard();
    };
    if (!request.statusIsSuccess(head.statusCode)) {
        stream->discard();
        http::throwBadStatus(request, head);
    }
    // Refuses a declared oversize before reading any of the body. A reply that states no length
    // passes here and is caught by the running count below.
    if (const std::optional<qint64> length = http::declaredLength(head); length && *length > galleryImageMaxBytes) {
        stop();
        throw GalleryDownloadException(QStringLiteral("too-large"));
    }

    CountingCollector collected;
    try {
        while (true) {
            QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
            std::optional<QByteArray> piece = co_await std::move(pulling);
            if (!piece)
                break;
            collected.add(std::move(*piece));
            // Checked after each piece, so at most one piece beyond the limit is held; an image of
            // exactly the limit passes.
            if (collected.size() > galleryImageMaxBytes) {
                stop();
                throw GalleryDownloadException(QStringLiteral("too-large"));
            }
        }
    } catch (const GalleryDownloadException&) {
        // stop() has already discarded the stream for this exception, so it passes on untouched;
        // the handler below discards it for the others.
        throw;
    } catch (...) {
        stream->discard();
        throw;
    }
    const QByteArray bytes = collected.take();
    if (bytes.isEmpty())
        throw GalleryDownloadException(QStringLiteral("empty"));
    // The bytes themselves decide, not the type the server declares, so an error page sent with a
    // success status is not saved as an image.
    if (!hasImageSignature(bytes))
        throw GalleryDownloadException(QStringLiteral("not-image"));
    co_return bytes;
}

QString gallerySaveText(GallerySaveStatus status) {
    switch (status) {
    case GallerySaveStatus::saved: return QStringLiteral("Đã lưu ảnh");
    case GallerySaveStatus::cancelled: return QStringLiteral("Đã hủy lưu ảnh");
    // Shares the closing sentence, which also answers a value outside the enum, so the function
    // returns text in every case.
    case GallerySaveStatus::failed: break;
    case GallerySaveStatus::unsupported: return QStringLiteral("Thiết bị này chưa hỗ trợ lưu ảnh.");
    }
    return QStringLiteral("Không lưu được ảnh. Vui lòng thử lại.");
}

DefaultGalleryImageSaver::DefaultGalleryImageSaver(std::shared_ptr<http::HttpClient> client,
                                                   std::shared_ptr<SaveFileDialog> dialog)
    : m_client(std::move(client)), m_dialog(std::move(dialog)) {}

QCoro::Task<QByteArray> DefaultGalleryImageSaver::download(QString url) {
    return downloadGalleryImage(*m_client, std::move(url));
}

QCoro::Task<GallerySaveResult> DefaultGalleryImageSaver::save(QString url, QString suggestedName) {
    // Checked before the dialog, so the viewer is not asked for a place for an image that would be
    // refused anyway.
    if (!isSafeGalleryImageUrl(url))
        co_return GallerySaveResult{GallerySaveStatus::failed, {}};
    // Failures in the dialog, the download or the write all end as the failed status; callers get
    // a result rather than an exception.
    try {
        SaveFileRequest request{QStringLiteral("Ảnh"),
                                {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")},
                                suggestedName};
        QCoro::Task<std::optional<QString>> asking = m_dialog->askSavePath(std::move(request));
        const std::optional<QString> path = co_await std::move(asking);
        // The path is asked for before the download, so cancelling costs no traffic.
        if (!path || path->isEmpty())
            co_return GallerySaveResult{GallerySaveStatus::cancelled, {}};
        QCoro::Task<QByteArray> fetching = download(url);
        const QByteArray bytes = co_await std::move(fetching);
        const QString target = *path;
        // The lambda owns copies of the path and the bytes, so the write does not depend on this
        // coroutine's locals. It begins after the download is complete and checked, so a failed
        // download leaves the chosen path untouched.
        QFuture<void> writing = runOnWorker([target, bytes] { writeWhole(target, bytes); });
        co_await writing;
        co_return GallerySaveResult{GallerySaveStatus::saved, target};
    } catch (...) {
        co_return GallerySaveResult{GallerySaveStatus::failed, {}};
    }
}

const Provider<std::shared_ptr<GalleryImageSaver>> galleryImageSaverProvider("galleryImageSaverProvider", [](Ref&) {
    // The client needs no base address, since the address rule requires a host in each image
    // address.
    auto client = std::make_shared<http::HttpClient>(http::BaseOptions{}, makePlatformTransport());
    return std::shared_ptr<GalleryImageSaver>(
        std::make_shared<DefaultGalleryImageSaver>(std::move(client), std::make_shared<QuickSaveFileDialog>()));
});

}  // namespace kx

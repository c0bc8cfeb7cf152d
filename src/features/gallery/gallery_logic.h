// A title's image gallery without its screens: the ordered item list, the start index,
// the zoom steps and saving the current image to a file the user picks. Saving fetches
// the image outside the service client, so it carries its own limits: HTTPS only (every
// redirect hop too), a time-out, at most 3 redirects, 20 MiB checked on the declared
// length and again while reading, and bytes that must really be an image.
#pragma once

#include "data/models/movie_detail.h"
#include "platform/provider/providers.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace kx {

class SaveFileDialog;

namespace http {
class HttpClient;
}

enum class GalleryImageKind { poster, banner, other };

struct GalleryItem {
    QString url;  // trimmed, never empty
    GalleryImageKind kind = GalleryImageKind::other;
    friend bool operator==(const GalleryItem&, const GalleryItem&) = default;
};

// Poster, banner, then the gallery list; blanks and repeats (exact text) dropped. The
// title page's image strip follows the same rule, so its indices open the same image.
QList<GalleryItem> buildGalleryItems(const MovieDetail& detail);
// Within 0..count-1; 0 when count is below 1.
int clampGalleryIndex(int index, int count);
// One step of 1.25 in or out, kept within the fitted scale 1.0 and 5.0.
double stepGalleryScale(bool zoomIn, double scale);
// "1.6x": one decimal.
QString formatGalleryScale(double scale);
// An https address with a host and without user info.
bool isSafeGalleryImageUrl(const QString& url);
// "jpg", "jpeg", "png" or "webp" by the path's ending; "jpg" for anything else.
QString galleryFileExtension(const QString& url);
// "one-piece-3.webp". The alias is made safe as a file name first.
QString galleryFileName(const QString& alias, int index, const QString& url);

// The most bytes an image may have.
constexpr qint64 galleryImageMaxBytes = 20 * 1024 * 1024;

class GalleryDownloadException : public std::exception {
public:
    // "not-https", "too-large", "not-image" or "empty".
    explicit GalleryDownloadException(QString code);
    const QString& code() const { return m_code; }
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    std::string m_what;
};

// The image's bytes; fails with GalleryDownloadException or the client's HttpFailure.
QCoro::Task<QByteArray> downloadGalleryImage(http::HttpClient& client, QString url);

enum class GallerySaveStatus { saved, cancelled, failed, unsupported };

struct GallerySaveResult {
    GallerySaveStatus status = GallerySaveStatus::failed;
    QString path;  // only for saved
};

// The snack text of an outcome.
QString gallerySaveText(GallerySaveStatus status);

class GalleryImageSaver {
public:
    virtual ~GalleryImageSaver() = default;
    // Never fails: every failure is an outcome.
    virtual QCoro::Task<GallerySaveResult> save(QString url, QString suggestedName) = 0;
};

// Asks where to save first, then downloads, then writes the file whole or not at all.
class DefaultGalleryImageSaver final : public GalleryImageSaver {
public:
    DefaultGalleryImageSaver(std::shared_ptr<http::HttpClient> client, std::shared_ptr<SaveFileDialog> dialog);
    QCoro::Task<GallerySaveResult> save(QString url, QString suggestedName) override;

private:
    QCoro::Task<QByteArray> download(QString url);

    std::shared_ptr<http::HttpClient> m_client;
    std::shared_ptr<SaveFileDialog> m_dialog;
};

// A plain client (no service address, token or pinning) over the platform's transport,
// with the system's save dialog.
extern const Provider<std::shared_ptr<GalleryImageSaver>> galleryImageSaverProvider;

}  // namespace kx

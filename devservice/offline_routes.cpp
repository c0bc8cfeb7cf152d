/*
 * Hands out signed, expiring links to one file and serves that file under them. setFile fixes the
 * path, size and hash; the POST route puts them into its answer with a link, and the GET route
 * checks the link before it sends bytes. Both sides build the signed query with the same method
 * and key, so whatever one signs the other can recompute. Until setFile has succeeded, a valid
 * request to either route gets 404.
 */
#include "devservice/offline_routes.h"

#include "devservice/account_store.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "devservice/subtitle_routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devservice {

namespace {

const QString offlineFilePrefix = QStringLiteral("/downloads/");

// The id becomes part of the link's path, so the pattern leaves out slashes, dots and question
// marks. An empty id does not match.
bool isPlainOfflineSourceId(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,80}$"));
    return plain.match(id).hasMatch();
}

QString offlineSha256OfBytes(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The file name at the end of a "/subs/<file>" link.
QString offlineSubtitleFileOf(const QString& url) {
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// The routes capture this object by pointer, so it must stay alive and in place while the service
// can still call them.
DevOfflineDownloads::DevOfflineDownloads(DevService& service, const DevSubtitles* subtitles)
    : m_service(service), m_subtitles(subtitles) {
    m_key.resize(32);
    // Eight 32-bit numbers fill the 32 bytes exactly; the two sizes have to change together. Each
    // object draws its own key, so links signed by another one are refused.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_key.data()), 8);

    m_service.route("POST", QStringLiteral("/api/v1/offline/download-url"), [this](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject body = request.jsonBody();
        const QJsonValue episodeId = body.value(QStringLiteral("episodeId"));
        const QJsonValue sourceId = body.value(QStringLiteral("sourceId"));
        if (!episodeId.isString() || !sourceId.isString() || !isPlainOfflineSourceId(sourceId.toString()))
            return DevReply::error(400, QStringLiteral("VALIDATION"), QStringLiteral("Thiếu tập hoặc nguồn."));
        if (m_path.isEmpty())
            return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Tập này chưa cho tải."));
        const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + m_lifetimeSec;
        const QString path = offlineFilePrefix + sourceId.toString() + QStringLiteral(".mkv");
        // The source id names the path that is signed, while the episode id only names the file
        // for the client. Size and hash are the same for every source.
        QJsonObject answer{
            {QStringLiteral("url"), m_service.origin() + path + QStringLiteral("?") + signature(path, expiresAt)},
            {QStringLiteral("expiresAt"), expiresAt},
            {QStringLiteral("sizeBytes"), m_size},
            {QStringLiteral("sha256"), m_sha256},
            {QStringLiteral("fileName"), episodeId.toString() + QStringLiteral(".mkv")},
        };
        if (m_subtitles) {
            const QJsonObject links = m_subtitles->grantFields(episodeId.toString(), QStringLiteral("hls"));
            for (auto it = links.begin(); it != links.end(); ++it) {
                const QString url = it.value().toString();
                answer.insert(it.key(), url);
                // The hash goes next to its link under a matching key: "viUrl" would give
                // "viSha256". A key has to contain "Url", or the hash would replace the link.
                QString hashKey = it.key();
                hashKey.replace(QStringLiteral("Url"), QStringLiteral("Sha256"));
                answer.insert(hashKey, offlineSha256OfBytes(m_subtitles->file(offlineSubtitleFileOf(url))));
            }
        }
        return DevReply::json(answer);
    });

    m_service.route("GET", offlineFilePrefix + QStringLiteral("<file>"), [this](const DevRequest& request) {
        // Counted before the link is checked, so refused requests are included.
        ++m_fileRequests;
        const QString path = request.path;
        bool ok = false;
        const qint64 expiresAt = request.queryValue(QStringLiteral("exp")).toLongLong(&ok);
        // The signature is checked by building the whole query again from the path and the time
        // asked for, so a change to either gives 403. A link still works during the second named
        // by "exp" and fails from the next one on.
        if (!ok || expiresAt < QDateTime::currentSecsSinceEpoch() ||
            QStringLiteral("exp=%1&sig=%2").arg(expiresAt).arg(request.queryValue(QStringLiteral("sig"))) !=
                signature(path, expiresAt))
            return DevReply::raw(403, "text/plain", "forbidden");
        if (m_path.isEmpty())
            return DevReply::raw(404, "text/plain", "not found");
        DevReply reply = devFileRangeReply(m_path, m_size, request.header("Range"), "video/x-matroska");
        reply.bytesPerSec = m_bytesPerSec;
        return reply;
    });
}

// The members are set after the whole file has been hashed, so a failed call leaves the previous
// file in service. The file must then stay unchanged, as its size and hash are not read again.
bool DevOfflineDownloads::setFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    // The file is opened again for later requests, so an absolute path keeps working if the
    // current folder changes.
    m_path = QFileInfo(path).absoluteFilePath();
    m_size = file.size();
    m_sha256 = QString::fromLatin1(hash.result().toHex());
    return true;
}

// Takes its own lifetime and ignores the one set for the POST route. With validSec -1 the end lies
// one second back and the link gets 403.
QString DevOfflineDownloads::fileUrl(const QString& sourceId, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    const QString path = offlineFilePrefix + sourceId + QStringLiteral(".mkv");
    return m_service.origin() + path + QStringLiteral("?") + signature(path, expiresAt);
}

QString DevOfflineDownloads::signature(const QString& path, qint64 expiresAt) const {
    // The line break keeps the path and the number apart. Without it, "/x1" with 23 and "/x" with
    // 123 would sign the same bytes.
    const QByteArray message = path.toUtf8() + '\n' + QByteArray::number(expiresAt);
    const QByteArray sig = QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("exp=") + QString::number(expiresAt) + QStringLiteral("&sig=") + QString::fromLatin1(sig);
}

}  // namespace devservice

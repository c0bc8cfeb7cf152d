#include "devservice/media_routes.h"

#include "devservice/dev_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devservice {

namespace {

bool isPlainMediaFileName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return plain.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

QByteArray mediaContentType(const QString& name) {
    if (name.endsWith(QStringLiteral(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (name.endsWith(QStringLiteral(".ts")))
        return "video/mp2t";
    if (name.endsWith(QStringLiteral(".ass")))
        return "text/x-ssa; charset=utf-8";
    if (name.endsWith(QStringLiteral(".mkv")))
        return "video/x-matroska";
    return "application/octet-stream";
}

// Each address line of a playlist gets the query of the playlist's own link.
QByteArray playlistWithQuery(const QByteArray& playlist, const QByteArray& query) {
    QList<QByteArray> lines = playlist.split('\n');
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
            line = trimmed + (trimmed.contains('?') ? "&" : "?") + query;
    }
    return lines.join('\n');
}

// One byte range of a file of `size` bytes, or a 416 answer.
DevReply mediaRangeReply(const QByteArray& body, const QByteArray& range, const QByteArray& type) {
    const qint64 size = body.size();
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(range.trimmed()));
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
        DevReply whole = DevReply::raw(200, type, body);
        whole.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        return whole;
    }
    qint64 first = 0;
    qint64 last = size - 1;
    if (match.captured(1).isEmpty()) {
        first = std::max<qint64>(0, size - match.captured(2).toLongLong());
    } else {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = std::min(last, match.captured(2).toLongLong());
    }
    if (first >= size || first > last) {
        DevReply refused = DevReply::raw(416, "text/plain", QByteArray());
        refused.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes */" + QByteArray::number(size)));
        return refused;
    }
    DevReply part = DevReply::raw(206, type, body.mid(first, last - first + 1));
    part.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
    part.headers.append(std::pair<QByteArray, QByteArray>(
        "Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                             QByteArray::number(size)));
    return part;
}

}  // namespace

DevMedia::DevMedia(DevService& service, QString mediaDir, QByteArray signingKey)
    : m_service(service), m_mediaDir(std::move(mediaDir)), m_key(std::move(signingKey)) {
    if (m_key.isEmpty()) {
        m_key.resize(32);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_key.data()), 8);
    }
    const auto signedOk = [this](const DevRequest& request, const QString& scope) {
        bool ok = false;
        const qint64 expiresAt = request.queryValue(QStringLiteral("exp")).toLongLong(&ok);
        if (!ok || expiresAt < QDateTime::currentSecsSinceEpoch())
            return false;
        const QByteArray expected = signedQuery(scope, expiresAt).toUtf8();
        const QByteArray given = "exp=" + QByteArray::number(expiresAt) + "&sig=" +
                                 request.queryValue(QStringLiteral("sig")).toUtf8();
        return expected == given;
    };
    m_service.route("GET", QStringLiteral("/media/hls/<source>/<file>"), [this, signedOk](const DevRequest& request) {
        const QString source = request.params.value(QStringLiteral("source"));
        const QString name = request.params.value(QStringLiteral("file"));
        if (!signedOk(request, QStringLiteral("/media/hls/") + source + QLatin1Char('/')))
            return DevReply::raw(403, "text/plain", "forbidden");
        QFile file(m_mediaDir + QStringLiteral("/hls/") + name);
        if (!isPlainMediaFileName(name) || !file.open(QIODevice::ReadOnly))
            return DevReply::raw(404, "text/plain", "not found");
        QByteArray body = file.readAll();
        if (name.endsWith(QStringLiteral(".m3u8")))
            body = playlistWithQuery(body, request.query.toString(QUrl::FullyEncoded).toUtf8());
        return DevReply::raw(200, mediaContentType(name), body);
    });
    m_service.route("GET", QStringLiteral("/media/mkv/<file>"), [this, signedOk](const DevRequest& request) {
        const QString name = request.params.value(QStringLiteral("file"));
        if (!signedOk(request, QStringLiteral("/media/mkv/") + name))
            return DevReply::raw(403, "text/plain", "forbidden");
        QFile file(m_mediaDir + QStringLiteral("/two-audio.mkv"));
        if (!name.endsWith(QStringLiteral(".mkv")) || !isPlainMediaFileName(name) || !file.open(QIODevice::ReadOnly))
            return DevReply::raw(404, "text/plain", "not found");
        return mediaRangeReply(file.readAll(), request.header("Range"), mediaContentType(name));
    });
}

QString DevMedia::signedQuery(const QString& scope, qint64 expiresAt) const {
    const QByteArray message = scope.toUtf8() + '\n' + QByteArray::number(expiresAt);
    const QByteArray sig = QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("exp=") + QString::number(expiresAt) + QStringLiteral("&sig=") + QString::fromLatin1(sig);
}

QString DevMedia::hlsUrl(const QString& sourceId, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    return m_service.origin() + QStringLiteral("/media/hls/") + sourceId + QStringLiteral("/master.m3u8?") +
           signedQuery(QStringLiteral("/media/hls/") + sourceId + QLatin1Char('/'), expiresAt);
}

QString DevMedia::mkvUrl(const QString& sourceId, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    const QString path = QStringLiteral("/media/mkv/") + sourceId + QStringLiteral(".mkv");
    return m_service.origin() + path + QLatin1Char('?') + signedQuery(path, expiresAt);
}

}  // namespace devservice

/*
 * Serves HLS and Matroska files behind expiring signed links, with byte ranges, switchable faults
 * and a staged remux status. DevMedia's link makers and its route handlers meet in signedQuery: a
 * link carries an expiry and a signature over a scope, and the handler computes the same text
 * again and compares. The scope leaves out host and mirror prefix, so one signature holds under
 * both route prefixes and on another instance with the same key. Faults are looked at before
 * signatures, so a set fault answers unsigned requests too. The range helpers need no DevMedia and
 * can be used for other files.
 */
#include "devservice/media_routes.h"

#include "devservice/dev_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <optional>

namespace devservice {

namespace {

// The pattern admits no slash and no leading dot, and a double dot is refused anywhere, so "a..b"
// fails too. Callers test this before opening a file with the name.
bool isPlainMediaFileName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return plain.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

// Suffixes are compared with case, so "A.TS" falls through to the generic type.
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

// A tag's URI="…" (a rendition's playlist) carries the query too.
QByteArray playlistUriAttributeWithQuery(const QByteArray& line, const QByteArray& query) {
    // The 5 used below is the length of URI=" itself. A line without the attribute, or without its
    // closing quote, comes back unchanged.
    const qsizetype at = line.indexOf("URI=\"");
    const qsizetype end = at < 0 ? -1 : line.indexOf('"', at + 5);
    if (end < 0)
        return line;
    const QByteArray uri = line.mid(at + 5, end - at - 5);
    // A URI with a scheme is left alone: it may lead to another host, where this signature means
    // nothing.
    if (uri.isEmpty() || uri.contains("://"))
        return line;
    // The query goes in just before the closing quote: URI="a.m3u8" becomes
    // URI="a.m3u8?exp=…&sig=…", and with a query already there it is joined by "&".
    return line.left(end) + (uri.contains('?') ? "&" : "?") + query + line.mid(end);
}

// Each address line of a playlist gets the query of the playlist's own link.
QByteArray playlistWithQuery(const QByteArray& playlist, const QByteArray& query) {
    QList<QByteArray> lines = playlist.split('\n');
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        // Address lines are rebuilt from the trimmed text, since a carriage return left at the end
        // would land in the middle of the address.
        if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
            line = trimmed + (trimmed.contains('?') ? "&" : "?") + query;
        else
            line = playlistUriAttributeWithQuery(line, query);
    }
    return lines.join('\n');
}

// The answer a fault gives instead of the media; none without one (a pace only slows).
std::optional<DevReply> mediaFaultReply(const DevMediaFault& fault) {
    if (fault.stall) {
        DevReply stalled = DevReply::raw(200, "text/plain", QByteArray());
        stalled.cut = DevReply::Cut::stallBeforeAnswer;
        return stalled;
    }
    if (!fault.redirectTo.isEmpty()) {
        DevReply moved = DevReply::raw(302, "text/plain", QByteArray());
        moved.headers.append(std::pair<QByteArray, QByteArray>("Location", fault.redirectTo.toUtf8()));
        return moved;
    }
    if (fault.full)
        return DevReply::raw(503, "text/plain", "full");
    return std::nullopt;
}

const QString mediaMirrorPrefix = QStringLiteral("/cdn");

}  // namespace

// Understands a single range. For a size of 1000, "bytes=0-99" gives 0..99, "bytes=900-" gives
// 900..999 and "bytes=-100" also gives 900..999. Several ranges in one header, or "bytes=-", do
// not fit the form and return the result with its defaults.
DevByteRange devByteRange(const QByteArray& range, qint64 size) {
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(range.trimmed()));
    DevByteRange asked;
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return asked;
    asked.last = size - 1;
    if (match.captured(1).isEmpty()) {
        // A suffix longer than the file starts at 0, so the whole file is sent as a part.
        asked.first = std::max<qint64>(0, size - match.captured(2).toLongLong());
    } else {
        asked.first = match.captured(1).toLongLong();
        // An end past the file is pulled back to the last byte: "bytes=900-5000" gives 900..999.
        if (!match.captured(2).isEmpty())
            asked.last = std::min(asked.last, match.captured(2).toLongLong());
    }
    // With size 1000, "bytes=1000-", "bytes=-0" and "bytes=5-2" all end up unsatisfiable, and so
    // does any well-formed range of an empty file.
    asked.kind = asked.first >= size || asked.first > asked.last ? DevByteRange::Kind::unsatisfiable
                                                                 : DevByteRange::Kind::part;
    return asked;
}

// Names the stretch of the file to send instead of reading it, so the bytes never pass through
// this function. The caller's size must be the file's real size, as the range, the headers and the
// length all derive from it.
DevReply devFileRangeReply(const QString& path, qint64 size, const QByteArray& range, const QByteArray& contentType) {
    const DevByteRange asked = devByteRange(range, size);
    if (asked.kind == DevByteRange::Kind::unsatisfiable)
        return devRangeNotSatisfiable(size);
    DevReply reply = DevReply::raw(200, contentType, QByteArray());
    reply.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
    if (asked.kind == DevByteRange::Kind::whole) {
        reply.file = DevFileBody{path, 0, size};
        return reply;
    }
    reply.status = 206;
    reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", devContentRange(asked, size)));
    // Both ends are inclusive, hence the added 1: 0..99 is 100 bytes.
    reply.file = DevFileBody{path, asked.first, asked.last - asked.first + 1};
    return reply;
}

DevReply devRangeNotSatisfiable(qint64 size) {
    DevReply refused = DevReply::raw(416, "text/plain", QByteArray());
    refused.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes */" + QByteArray::number(size)));
    return refused;
}

QByteArray devContentRange(const DevByteRange& range, qint64 size) {
    return "bytes " + QByteArray::number(range.first) + '-' + QByteArray::number(range.last) + '/' +
           QByteArray::number(size);
}

// The in-memory counterpart of devFileRangeReply, with the same range rules; a part is cut out of
// the body already held.
DevReply devRangeReply(const QByteArray& body, const QByteArray& range, const QByteArray& type) {
    const qint64 size = body.size();
    const DevByteRange asked = devByteRange(range, size);
    if (asked.kind == DevByteRange::Kind::unsatisfiable)
        return devRangeNotSatisfiable(size);
    if (asked.kind == DevByteRange::Kind::whole) {
        DevReply whole = DevReply::raw(200, type, body);
        whole.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        return whole;
    }
    DevReply part = DevReply::raw(206, type, body.mid(asked.first, asked.last - asked.first + 1));
    part.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
    part.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", devContentRange(asked, size)));
    return part;
}

// The twin's entry appears only when its origin is known; without one the list holds the main
// mirror alone.
QJsonArray devServiceMirrorBases(const QString& origin, const QString& twinOrigin) {
    QJsonArray mirrors{QJsonObject{{QStringLiteral("id"), QStringLiteral("main")},
                                   {QStringLiteral("label"), QStringLiteral("Máy chủ 1")},
                                   {QStringLiteral("base"), origin + mediaMirrorPrefix}}};
    if (!twinOrigin.isEmpty())
        mirrors.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("twin")},
                                   {QStringLiteral("label"), QStringLiteral("Máy chủ 2")},
                                   {QStringLiteral("base"), twinOrigin + mediaMirrorPrefix}});
    return mirrors;
}

DevMedia::DevMedia(DevService& service, QString mediaDir, QByteArray signingKey)
    : m_service(service), m_mediaDir(std::move(mediaDir)), m_key(std::move(signingKey)) {
    // Eight 32-bit values fill the 32 bytes. Links signed with such a random key stop working
    // after a restart and fail on any other instance, so instances that must accept each other's
    // links need the same key passed in.
    if (m_key.isEmpty()) {
        m_key.resize(32);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_key.data()), 8);
    }
    const auto signedOk = [this](const DevRequest& request, const QString& scope) {
        bool ok = false;
        const qint64 expiresAt = request.queryValue(QStringLiteral("exp")).toLongLong(&ok);
        // A link is still good in the very second it expires; a missing or non-numeric expiry is
        // refused.
        if (!ok || expiresAt < QDateTime::currentSecsSinceEpoch())
            return false;
        const QByteArray expected = signedQuery(scope, expiresAt).toUtf8();
        // Put together in the same shape signedQuery returns, since the two texts are compared
        // whole; a change of format there has to be made here too.
        const QByteArray given = "exp=" + QByteArray::number(expiresAt) + "&sig=" +
                                 request.queryValue(QStringLiteral("sig")).toUtf8();
        return expected == given;
    };
    const auto hlsReply = [this, signedOk](const DevRequest& request) {
        // m_fault is read anew for each request, so a change takes effect from the next one.
        if (std::optional<DevReply> faulty = mediaFaultReply(m_fault))
            return *faulty;
        const QString source = request.params.value(QStringLiteral("source"));
        const QString name = request.params.value(QStringLiteral("file"));
        // The scope is the source's folder with its closing slash, which lets one signature open
        // the playlist and its segments alike.
        if (!signedOk(request, QStringLiteral("/media/hls/") + source + QLatin1Char('/')))
            return DevReply::raw(403, "text/plain", "forbidden");
        // The source takes part in the signature only: whatever its name, the files come from the
        // same hls folder.
        QFile file(m_mediaDir + QStringLiteral("/hls/") + name);
        if (!isPlainMediaFileName(name) || !file.open(QIODevice::ReadOnly))
            return DevReply::raw(404, "text/plain", "not found");
        QByteArray body = file.readAll();
        if (name.endsWith(QStringLiteral(".m3u8")))
            body = playlistWithQuery(body, request.query.toString(QUrl::FullyEncoded).toUtf8());
        // The pace is set on successful replies only; the refusals above go out without it.
        DevReply served = DevReply::raw(200, mediaContentType(name), body);
        served.bytesPerSec = m_fault.bytesPerSec;
        return served;
    };
    const auto mkvReply = [this, signedOk](const DevRequest& request) {
        if (std::optional<DevReply> faulty = mediaFaultReply(m_fault))
            return *faulty;
        const QString name = request.params.value(QStringLiteral("file"));
        // Here the scope is the exact file path, so a link opens this one name and no other.
        if (!signedOk(request, QStringLiteral("/media/mkv/") + name))
            return DevReply::raw(403, "text/plain", "forbidden");
        // Any accepted .mkv name is answered with this same file.
        QFile file(m_mediaDir + QStringLiteral("/two-audio.mkv"));
        if (!name.endsWith(QStringLiteral(".mkv")) || !isPlainMediaFileName(name) || !file.open(QIODevice::ReadOnly))
            return DevReply::raw(404, "text/plain", "not found");
        // "trangthai" polls and moves the staged progress on by one; "kiemtra" alone only looks at
        // it. Both need a valid signature and an existing file, whose size the final state
        // reports.
        const bool polling = !request.queryValue(QStringLiteral("trangthai")).isEmpty();
        if (polling || !request.queryValue(QStringLiteral("kiemtra")).isEmpty())
            return remuxStatusReply(request.path, request.queryValue(QStringLiteral("ghep")), polling, file.size());
        DevReply served = devRangeReply(file.readAll(), request.header("Range"), mediaContentType(name));
        served.bytesPerSec = m_fault.bytesPerSec;
        return served;
    };
    for (const QString& prefix : {QString(), mediaMirrorPrefix}) {
        m_service.route("GET", prefix + QStringLiteral("/media/hls/<source>/<file>"), hlsReply);
        m_service.route("GET", prefix + QStringLiteral("/media/mkv/<file>"), mkvReply);
    }
}

// Gives either a fixed state named by the link or a progression counted per path. The fixed
// outcomes return before the counter is touched, so they leave the progression as it was.
DevReply DevMedia::remuxStatusReply(const QString& path, const QString& outcome, bool advance, qint64 size) {
    if (outcome == QLatin1String("loi"))
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("loi")},
                                          {QStringLiteral("message"), QStringLiteral("Nguồn phát bị hỏng.")}});
    if (outcome == QLatin1String("tat"))
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("tat")}});
    if (outcome == QLatin1String("cho"))
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("cho")}}, 409);
    if (outcome == QLatin1String("dang-ghep"))
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("dang-ghep")},
                                          {QStringLiteral("percent"), 40}},
                              409);
    // A path not seen before starts at 0 by being looked up. The cap keeps the count from growing
    // without end.
    int& polls = m_remuxPolls[path];
    if (advance)
        polls = std::min(polls + 1, remuxPollsUntilReady);
    // Polls 1 to 5 read: waiting, 40 percent, 80 percent, uploading, done. The unfinished states
    // answer 409. The last state is within reach only if remuxPollsUntilReady is above 4.
    switch (polls) {
    case 0:
    case 1:
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("cho")}}, 409);
    case 2:
    case 3:
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("dang-ghep")},
                                          {QStringLiteral("percent"), polls == 2 ? 40 : 80}},
                              409);
    case 4:
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("dang-tai-len")},
                                          {QStringLiteral("percent"), 100}},
                              409);
    default:
        return DevReply::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("xong")},
                                          {QStringLiteral("percent"), 100},
                                          {QStringLiteral("size"), size}});
    }
}

QString DevMedia::onMirror(const QString& url) {
    // Starts behind the scheme. A bare path beginning with "/media/" is not matched at its start,
    // so this needs a full address.
    const qsizetype at = url.indexOf(QStringLiteral("/media/"), url.indexOf(QStringLiteral("://")) + 3);
    return at < 0 ? url : url.left(at) + mediaMirrorPrefix + url.mid(at);
}

QJsonArray DevMedia::mirrors() const {
    return devServiceMirrorBases(m_service.origin(), m_twinOrigin);
}

QString DevMedia::signedQuery(const QString& scope, qint64 expiresAt) const {
    // The line break keeps scope and expiry apart; without it "…/a1" with 23 and "…/a" with 123
    // would sign the same text.
    const QByteArray message = scope.toUtf8() + '\n' + QByteArray::number(expiresAt);
    const QByteArray sig = QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("exp=") + QString::number(expiresAt) + QStringLiteral("&sig=") + QString::fromLatin1(sig);
}

// Signs the folder rather than the playlist, matching the scope the HLS handler checks.
QString DevMedia::hlsUrl(const QString& sourceId, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    return m_service.origin() + QStringLiteral("/media/hls/") + sourceId + QStringLiteral("/master.m3u8?") +
           signedQuery(QStringLiteral("/media/hls/") + sourceId + QLatin1Char('/'), expiresAt);
}

// Uses the same folder scope as hlsUrl, so the file name is not covered by the signature and only
// picks what is fetched.
QString DevMedia::hlsFileUrl(const QString& sourceId, const QString& file, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    return m_service.origin() + QStringLiteral("/media/hls/") + sourceId + QLatin1Char('/') + file + QLatin1Char('?') +
           signedQuery(QStringLiteral("/media/hls/") + sourceId + QLatin1Char('/'), expiresAt);
}

QString DevMedia::mkvUrl(const QString& sourceId, qint64 validSec) const {
    const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + validSec;
    // The path serves as both address and scope. The handler rebuilds it from the file name it
    // receives, so the two must stay spelled alike.
    const QString path = QStringLiteral("/media/mkv/") + sourceId + QStringLiteral(".mkv");
    return m_service.origin() + path + QLatin1Char('?') + signedQuery(path, expiresAt);
}

}  // namespace devservice

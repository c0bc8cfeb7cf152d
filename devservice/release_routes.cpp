/*
 * Answers which release is the latest for a platform and serves two generated downloads, the
 * speed-test file and a release package. The speed-test bytes are computed anew for each request,
 * while the package is written once to a temporary file. releaseServedHere puts that file's size
 * and digest into the release record, and the download route serves the same file, so a client's
 * check of the digest succeeds. Release records are read from the service's data at each request.
 */
#include "devservice/release_routes.h"

#include "devservice/media_routes.h"
#include "devservice/route_support.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace devservice {

namespace {

constexpr qint64 speedtestFileBytes = 4 * 1024 * 1024;

// Bytes that do not compress, so a transport cannot shrink the measured download.
QByteArray speedtestBytes(qint64 first, qint64 last) {
    QByteArray bytes;
    bytes.reserve(last - first + 1);
    // Must not be zero, since the shifts and xors below would then give nothing but zeros.
    quint32 x = 2463534242u;
    // Starts at 0 even for a later range, because each byte depends on all the steps before it. A
    // range therefore holds the same bytes as that stretch of the whole file, and the cost grows
    // with last, not with the length asked for.
    for (qint64 i = 0; i <= last; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (i >= first)
            bytes.append(static_cast<char>(x & 0xFF));
    }
    return bytes;
}

// Understands one range with a start. Other forms, such as "bytes=-500" or a list of ranges, do
// not match and get the whole file with 200.
DevReply speedtestFile(const DevRequest& request) {
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("range")));
    if (!match.hasMatch())
        return DevReply::raw(200, "application/octet-stream", speedtestBytes(0, speedtestFileBytes - 1));
    const qint64 first = match.captured(1).toLongLong();
    // An open or too large end becomes the last byte, 4194303. For "bytes=4194304-" first is then
    // above last, which gives 416.
    const qint64 last =
        match.captured(2).isEmpty() ? speedtestFileBytes - 1 : std::min(match.captured(2).toLongLong(), speedtestFileBytes - 1);
    if (first > last)
        return DevReply::raw(416, {}, {});
    DevReply reply = DevReply::raw(206, "application/octet-stream", speedtestBytes(first, last));
    reply.headers.append({"Content-Range", QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(speedtestFileBytes).toLatin1()});
    return reply;
}

const QString releaseFilePrefix = QStringLiteral("/releases/");
// Not a round number, so a count that is off by a block shows.
constexpr qint64 releaseFileBytes = 3 * 1024 * 1024 + 4321;

// The size stays 0 and the digest empty when the file could not be opened for writing.
struct ReleaseFile {
    QString path;
    qint64 size = 0;
    QString sha256;
};

// The bytes every release link of this service serves: seeded random bytes, written once
// a process into a temporary file (under the static's lock, whichever thread comes
// first), and their SHA-256.
const ReleaseFile& releaseFile() {
    // Declared before file, whose initialiser needs its path. It lives as long as the process, and
    // its end removes the folder with the package.
    static QTemporaryDir folder;
    static const ReleaseFile file = [] {
        ReleaseFile made;
        made.path = folder.filePath(QStringLiteral("release.deb"));
        QFile out(made.path);
        if (!out.open(QIODevice::WriteOnly))
            return made;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The fixed seed gives the same bytes, and so the same digest, in each run.
        QRandomGenerator seeded(140);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        // Makes 3150049 bytes: three full blocks and then the first 4321 bytes of a fourth. The
        // hash takes the very piece that is written, so it covers the cut last block correctly.
        for (qint64 at = 0; at < releaseFileBytes; at += block.size()) {
            seeded.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            const QByteArray piece = block.left(std::min<qint64>(block.size(), releaseFileBytes - at));
            out.write(piece);
            hash.addData(piece);
        }
        made.size = releaseFileBytes;
        made.sha256 = QString::fromLatin1(hash.result().toHex());
        return made;
    }();
    return file;
}

// A release whose "url" is a path under "/releases/" is served here: the link gets this
// service's origin and the record the served file's size and digest.
QJsonObject releaseServedHere(QJsonObject release, const QString& origin) {
    const QString url = release.value(QLatin1String("url")).toString();
    // A release hosted elsewhere keeps its own address, size and digest.
    if (!url.startsWith(releaseFilePrefix))
        return release;
    const ReleaseFile& file = releaseFile();
    release.insert(QStringLiteral("url"), origin + url);
    release.insert(QStringLiteral("sha256"), file.sha256);
    release.insert(QStringLiteral("sizeBytes"), file.size);
    return release;
}

}  // namespace

// The handlers keep the service's address, so it has to outlive them. The releaseFile call among
// the registrations writes the package during setup, so that no request has to wait for it.
void addReleaseRoutes(DevService& service) {
    DevService* s = &service;

    service.route("GET", QStringLiteral("/api/v1/releases/latest"), [s](const DevRequest& request) {
        const QString platform = request.query.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded);
        // A caller that sends no usable build number counts as build 0, so any release with a
        // positive number is newer.
        const qint64 build = queryInt(request, QStringLiteral("build"), 0);
        const QJsonArray releases = s->data(QStringLiteral("releases")).object().value(QLatin1String("releases")).toArray();
        // The first entry for the platform wins and later ones are not compared, so the data has
        // to list the latest release first.
        for (const QJsonValue value : releases) {
            if (value.toObject().value(QLatin1String("platform")).toString() != platform)
                continue;
            QJsonObject release = releaseServedHere(value.toObject(), s->origin());
            const bool newer = release.value(QLatin1String("buildNumber")).toInteger() > build;
            release.insert(QStringLiteral("updateAvailable"), newer);
            // An update is mandatory only for a caller that does not have it yet.
            release.insert(QStringLiteral("mandatory"), newer && release.value(QLatin1String("mandatory")).toBool());
            release.insert(QStringLiteral("sharedApk"), QJsonValue());
            return DevReply::json(release);
        }
        return DevReply::error(404, QStringLiteral("NO_RELEASE"), QStringLiteral("Chưa có bản phát hành cho nền tảng này."));
    });

    service.route("GET", QStringLiteral("/api/v1/speedtest"), [s](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        // The range end is inclusive: 0 to 1048575 is exactly 1 MiB of the 4 MiB file.
        return DevReply::json(QJsonObject{
            {QStringLiteral("url"), s->origin() + QStringLiteral("/api/v1/speedtest/file")},
            {QStringLiteral("durationSec"), 5},
            {QStringLiteral("rangeStart"), 0},
            {QStringLiteral("rangeEnd"), 1024 * 1024 - 1},
            {QStringLiteral("expiresAt"), QDateTime::currentSecsSinceEpoch() + 600}});
    });

    service.route("GET", QStringLiteral("/api/v1/speedtest/file"), speedtestFile);

    // The package of a release served here, with byte ranges; only names releases.json gives.
    releaseFile();
    service.route("GET", releaseFilePrefix + QStringLiteral("<file>"), [s](const DevRequest& request) {
        const QJsonArray releases = s->data(QStringLiteral("releases")).object().value(QLatin1String("releases")).toArray();
        // Compares with the address as the data has it, before releaseServedHere puts the origin
        // in front.
        const bool named = std::any_of(releases.begin(), releases.end(), [&](const QJsonValue& release) {
            return release.toObject().value(QLatin1String("url")).toString() == request.path;
        });
        if (!named)
            return DevReply::raw(404, "text/plain", "not found");
        const ReleaseFile& file = releaseFile();
        return devFileRangeReply(file.path, file.size, request.header("Range"), "application/vnd.debian.binary-package");
    });
}

}  // namespace devservice

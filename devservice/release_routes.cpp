#include "devservice/release_routes.h"

#include "devservice/route_support.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

namespace devservice {

namespace {

constexpr qint64 speedtestFileBytes = 4 * 1024 * 1024;

// Bytes that do not compress, so a transport cannot shrink the measured download.
QByteArray speedtestBytes(qint64 first, qint64 last) {
    QByteArray bytes;
    bytes.reserve(last - first + 1);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i <= last; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (i >= first)
            bytes.append(static_cast<char>(x & 0xFF));
    }
    return bytes;
}

DevReply speedtestFile(const DevRequest& request) {
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("range")));
    if (!match.hasMatch())
        return DevReply::raw(200, "application/octet-stream", speedtestBytes(0, speedtestFileBytes - 1));
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last =
        match.captured(2).isEmpty() ? speedtestFileBytes - 1 : std::min(match.captured(2).toLongLong(), speedtestFileBytes - 1);
    if (first > last)
        return DevReply::raw(416, {}, {});
    DevReply reply = DevReply::raw(206, "application/octet-stream", speedtestBytes(first, last));
    reply.headers.append({"Content-Range", QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(speedtestFileBytes).toLatin1()});
    return reply;
}

}  // namespace

void addReleaseRoutes(DevService& service) {
    DevService* s = &service;

    service.route("GET", QStringLiteral("/api/v1/releases/latest"), [s](const DevRequest& request) {
        const QString platform = request.query.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded);
        const qint64 build = queryInt(request, QStringLiteral("build"), 0);
        const QJsonArray releases = s->data(QStringLiteral("releases")).object().value(QLatin1String("releases")).toArray();
        for (const QJsonValue value : releases) {
            QJsonObject release = value.toObject();
            if (release.value(QLatin1String("platform")).toString() != platform)
                continue;
            const bool newer = release.value(QLatin1String("buildNumber")).toInteger() > build;
            release.insert(QStringLiteral("updateAvailable"), newer);
            release.insert(QStringLiteral("mandatory"), newer && release.value(QLatin1String("mandatory")).toBool());
            release.insert(QStringLiteral("sharedApk"), QJsonValue());
            return DevReply::json(release);
        }
        return DevReply::error(404, QStringLiteral("NO_RELEASE"), QStringLiteral("Chưa có bản phát hành cho nền tảng này."));
    });

    service.route("GET", QStringLiteral("/api/v1/speedtest"), [s](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        return DevReply::json(QJsonObject{
            {QStringLiteral("url"), s->origin() + QStringLiteral("/api/v1/speedtest/file")},
            {QStringLiteral("durationSec"), 5},
            {QStringLiteral("rangeStart"), 0},
            {QStringLiteral("rangeEnd"), 1024 * 1024 - 1},
            {QStringLiteral("expiresAt"), QDateTime::currentSecsSinceEpoch() + 600}});
    });

    service.route("GET", QStringLiteral("/api/v1/speedtest/file"), speedtestFile);
}

}  // namespace devservice

/*
 * Answers configuration requests with a signed envelope, and with deliberately faulty answers for
 * tests. In signedReply the payload is built from the data file, passed through a change function,
 * written as compact JSON and signed. The variants with other times are changed before signing, so
 * their signatures still match; the bad signature is made afterwards, on the finished envelope.
 * The default times are fixed when the routes are registered, so repeated requests agree on them.
 */
#include "devservice/config_routes.h"

#include <QJsonDocument>

namespace devservice {

namespace {

const QString kConfigFile = QStringLiteral("config");
const QByteArray kJson = "application/json";

// Qt::ISODate drops milliseconds and marks UTC with a "Z": 12:00:00 at +02:00 ends as 10:00:00Z.
QString isoUtcSeconds(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The served payload with other times, for the faulty variants.
QJsonObject withTimes(QJsonObject payload, const QDateTime& issuedAt, const QDateTime& expiresAt) {
    // Replaces existing values, so these times win even over ones given in config.json.
    payload.insert(QStringLiteral("issuedAt"), isoUtcSeconds(issuedAt));
    payload.insert(QStringLiteral("expiresAt"), isoUtcSeconds(expiresAt));
    return payload;
}

DevReply missingConfig() {
    return DevReply::error(500, QStringLiteral("CONFIG_MISSING"), QStringLiteral("data/config.json is missing"));
}

}  // namespace

QJsonObject servedConfigPayload(const DevService& service, const ConfigRouteTimes& times) {
    const QJsonDocument file = service.data(kConfigFile);
    if (!file.isObject())
        return {};
    QJsonObject payload = file.object();
    // Overwrites whatever the file has, whereas the two times below are filled in only when their
    // keys are absent.
    payload.insert(QStringLiteral("apiBase"), service.origin());
    if (!payload.contains(QStringLiteral("issuedAt")))
        payload.insert(QStringLiteral("issuedAt"), isoUtcSeconds(times.issuedAt));
    if (!payload.contains(QStringLiteral("expiresAt")))
        payload.insert(QStringLiteral("expiresAt"), isoUtcSeconds(times.expiresAt));
    return payload;
}

void addConfigRoutes(DevService& service, const ConfigSigningKey& key) {
    // Whole seconds, as the envelope writes them.
    const QDateTime started = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const ConfigRouteTimes times{started.addSecs(-60), started.addDays(30)};
    DevService* self = &service;

    // Signs a payload made from the served one; none when config.json is missing.
    auto signedReply = [self, key, times](const std::function<QJsonObject(const QJsonObject&)>& change) {
        const QJsonObject served = servedConfigPayload(*self, times);
        // Even a file holding {} gives a payload that is not empty, because "apiBase" has been
        // inserted. Empty therefore means no usable file.
        if (served.isEmpty())
            return missingConfig();
        return DevReply::raw(200, kJson, signConfigEnvelope(key, compact(change(served))));
    };
    auto unchanged = [](const QJsonObject& payload) { return payload; };

    service.route("GET", QStringLiteral("/api/v1/config"),
                  [signedReply, unchanged](const DevRequest&) { return signedReply(unchanged); });

    service.route("GET", QStringLiteral("/__config/bad-signature"), [signedReply, unchanged](const DevRequest&) {
        DevReply reply = signedReply(unchanged);
        QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        if (envelope.isEmpty())
            return reply;
        // The first character of the signature changed: same length, different bytes.
        QString signature = envelope.value(QStringLiteral("signature")).toString();
        // The first character carries six full bits, so changing it always changes the decoded
        // bytes. The last would not do as well: 64 bytes take 86 characters, or 516 bits for 512,
        // so four bits of the last one are unused.
        signature[0] = signature[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        envelope.insert(QStringLiteral("signature"), signature);
        reply.body = compact(envelope);
        return reply;
    });

    service.route("GET", QStringLiteral("/__config/expired"), [signedReply, started](const DevRequest&) {
        return signedReply([started](const QJsonObject& payload) {
            // With a start at 12:00 the expiry is 11:00, and the issue time ten days back still
            // lies before it.
            return withTimes(payload, started.addDays(-10), started.addSecs(-3600));
        });
    });

    service.route("GET", QStringLiteral("/__config/rolled-back"), [signedReply, times](const DevRequest&) {
        return signedReply([times](const QJsonObject& payload) {
            // With a start at 12:00:00 and no times in config.json, the served issue time is
            // 11:59:00 and this one 11:58:00, with the same expiry.
            return withTimes(payload, times.issuedAt.addSecs(-60), times.expiresAt);
        });
    });

    service.route("GET", QStringLiteral("/__config/status/<code>"), [](const DevRequest& request) {
        bool ok = false;
        const int status = request.params.value(QStringLiteral("code")).toInt(&ok);
        if (!ok || status < 200 || status > 599)
            return DevReply::error(400, QStringLiteral("BAD_STATUS"), QStringLiteral("no such status"));
        // HTTP allows no body with these two statuses, so the JSON error form cannot be used.
        if (status == 204 || status == 304)
            return DevReply::raw(status, {}, {});
        return DevReply::error(status, QStringLiteral("CONFIG_STATUS"), QStringLiteral("scripted status"));
    });

    service.route("GET", QStringLiteral("/__config/redirects/<n>"), [signedReply, unchanged](const DevRequest& request) {
        bool ok = false;
        const int remaining = request.params.value(QStringLiteral("n")).toInt(&ok);
        if (!ok || remaining < 0)
            return DevReply::error(400, QStringLiteral("BAD_COUNT"), QStringLiteral("no such count"));
        if (remaining == 0)
            return signedReply(unchanged);
        // Each step lowers the count in the path: 2 leads to 1, 1 leads to 0, and 0 gives the
        // envelope.
        DevReply reply = DevReply::raw(302, {}, {});
        reply.headers.append({"Location", "/__config/redirects/" + QByteArray::number(remaining - 1)});
        return reply;
    });
}

}  // namespace devservice

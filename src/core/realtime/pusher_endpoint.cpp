/*
 * Builds the websocket address from the settings and an endpoint, and provides that endpoint from
 * the build's values. A development origin takes precedence over the domain, and both lead to the
 * same path and query.
 */
#include "core/realtime/pusher_endpoint.h"

#include "build_settings.h"
#include "core/build_setting.h"

#include <QUrlQuery>

namespace kx {

std::optional<QUrl> pusherEndpointUrl(const PusherSettings& settings, const RealtimeEndpoint& endpoint) {
    QUrl url;
    const QString devOrigin = endpoint.devOrigin.trimmed();
    const QString domain = endpoint.domain.trimmed();
    if (!devOrigin.isEmpty()) {
        const QUrl origin(devOrigin);
        if (!origin.isValid() || origin.host().isEmpty() ||
            (origin.scheme() != QLatin1String("wss") && origin.scheme() != QLatin1String("ws")))
            return std::nullopt;
        url.setScheme(origin.scheme());
        url.setHost(origin.host());
        url.setPort(origin.port());
    } else if (!domain.isEmpty()) {
        url.setScheme(QStringLiteral("wss"));
        url.setHost(QStringLiteral("ws-") + settings.cluster + QLatin1Char('.') + domain);
    } else {
        return std::nullopt;
    }
    url.setPath(QStringLiteral("/app/") + settings.appKey);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("protocol"), QStringLiteral("7"));
    query.addQueryItem(QStringLiteral("client"), QString::fromLatin1(pusherClientId));
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("1.0"));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

const Provider<RealtimeEndpoint> realtimeEndpointProvider("realtimeEndpointProvider", [](Ref&) {
    return RealtimeEndpoint{QString::fromUtf8(build::realtimeDomain), buildSetting("KORVANTA_DEV_REALTIME_ORIGIN", build::devRealtimeOrigin)};
});

}  // namespace kx

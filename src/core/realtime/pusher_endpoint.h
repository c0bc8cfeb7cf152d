// Where the realtime socket connects: the service's websocket host for the settings'
// cluster under the build's realtime domain, or, in a development build, the local
// stand-in's origin in place of scheme and host.
#pragma once

#include "core/realtime/pusher_settings.h"
#include "platform/provider/provider.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kx {

// The fixed identifier this client sends as "client".
inline constexpr char pusherClientId[] = "korvanta-qt";

struct RealtimeEndpoint {
    QString domain;     // the service's domain; the host is "ws-<cluster>.<domain>"
    QString devOrigin;  // development only: "wss://host:port" replacing scheme and host
    bool operator==(const RealtimeEndpoint&) const = default;
};

// "wss://ws-<cluster>.<domain>/app/<key>?protocol=7&client=<id>&version=1.0"; none when
// the endpoint has neither a domain nor a usable development origin.
std::optional<QUrl> pusherEndpointUrl(const PusherSettings& settings, const RealtimeEndpoint& endpoint);

// The build's realtime domain and development origin. Whole-app tests bind the origin
// to their own stand-in service.
extern const Provider<RealtimeEndpoint> realtimeEndpointProvider;

}  // namespace kx

// The stand-in service answering a desktop playback of one HLS stream, and an API client
// signed in to it: what the timed playback harnesses share.
#pragma once

#include "core/network/api_client.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <memory>

namespace kxbench {

// POST /play grants `url` (with `extra` fields beside it); heartbeats, statistics and
// progress are taken without a word.
inline void scriptPlayback(devservice::DevService& service, const QString& url, const QJsonObject& extra = {}) {
    QJsonObject grant{
        {"source", QJsonObject{{"id", "s1"}, {"kind", "hls"}, {"durationSec", 30}, {"bitrateAvgKbps", 4000}}},
        {"url", url},
        {"resumeSec", 0},
        {"signed", false}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        grant.insert(it.key(), it.value());
    service.script("POST", QStringLiteral("/api/v1/play"), devservice::DevReply::json(grant));
    for (const char* path : {"/api/v1/play/heartbeat", "/api/v1/stats/playback"})
        service.script("POST", QString::fromLatin1(path), devservice::DevReply::json(QJsonObject{{"ok", true}}));
    service.script("PUT", QStringLiteral("/api/v1/progress"), devservice::DevReply::json(QJsonObject{{"ok", true}}));
}

inline std::shared_ptr<kx::ApiClient> signedInClient(const devservice::DevService& service) {
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    QCoro::waitFor(tokens->save({QStringLiteral("access-1"), QStringLiteral("refresh-1"), std::nullopt, std::nullopt}));
    const QString origin = service.origin();
    return std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                           QStringLiteral("KORVANTA/bench"),
                                           std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform()));
}

}  // namespace kxbench

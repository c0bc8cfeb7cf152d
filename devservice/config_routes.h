// The signed configuration the stand-in service hands out at GET "/api/v1/config": the
// payload of data/config.json with "apiBase" set to the service's own origin and the
// issue and expiry times filled in when the file leaves them out, signed with the
// development key. Routes under "/__config/" give the faulty answers tests need:
//   /__config/bad-signature    the envelope with its signature altered
//   /__config/expired          a validly signed configuration that expired an hour ago
//   /__config/rolled-back      one issued a minute before the one at "/api/v1/config"
//   /__config/status/<code>    that status and no envelope (204: no body at all)
//   /__config/redirects/<n>    n redirects, then the envelope
#pragma once

#include "devservice/config_signing.h"
#include "devservice/dev_service.h"

#include <QDateTime>
#include <QJsonObject>

namespace devservice {

struct ConfigRouteTimes {
    QDateTime issuedAt;   // of the configuration at "/api/v1/config"
    QDateTime expiresAt;
};

// Registers the routes; the configuration counts as issued a minute before this call and
// expires 30 days after it, unless config.json gives the times.
void addConfigRoutes(DevService& service, const ConfigSigningKey& key);

// The payload served at "/api/v1/config": config.json with the origin and the times.
// Empty when config.json is missing or not an object.
QJsonObject servedConfigPayload(const DevService& service, const ConfigRouteTimes& times);

}  // namespace devservice

/*
 * Asks the service for the newest release: the platform and the build number, written in decimal,
 * become the query, and readAnswer passes the answer to ReleaseInfo::fromJson.
 */
#include "data/repositories/release_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<ReleaseInfo> ReleaseRepository::latest(ReleasePlatform platform, qint64 buildNumber) {
    const QueryItems query{{QStringLiteral("platform"), releasePlatformValue(platform)},
                           {QStringLiteral("build"), QString::number(buildNumber)}};
    return readAnswer(m_client->get(withQuery(QStringLiteral("/releases/latest"), query), withoutToken()),
                      ReleaseInfo::fromJson);
}

}  // namespace kx

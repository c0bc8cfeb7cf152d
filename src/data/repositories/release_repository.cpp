#include "data/repositories/release_repository.h"

#include "data/repositories/answer_reading.h"

namespace kx {

QCoro::Task<ReleaseInfo> ReleaseRepository::latest(ReleasePlatform platform, qint64 buildNumber) {
    const QVariantMap query{{QStringLiteral("platform"), releasePlatformValue(platform)},
                            {QStringLiteral("build"), QString::number(buildNumber)}};
    return readAnswer(m_client->get(QStringLiteral("/releases/latest"), {.query = query, .auth = false}),
                      ReleaseInfo::fromJson);
}

}  // namespace kx

/*
 * Names the platforms for a release request, reads the release answer, and reads a speed test
 * ticket that can phrase its byte range as a header value. The ticket keeps the numbers as they
 * came; whether they form a usable range is decided only when the header is asked for.
 */
#include "data/models/release.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

namespace kx {

using namespace account_json;
using json::at;

QString releasePlatformValue(ReleasePlatform platform) {
    switch (platform) {
    case ReleasePlatform::android: return QStringLiteral("android");
    case ReleasePlatform::androidTv: return QStringLiteral("android-tv");
    case ReleasePlatform::windows: return QStringLiteral("windows");
    case ReleasePlatform::macos: return QStringLiteral("macos");
    case ReleasePlatform::linux: return QStringLiteral("linux");
    }
    return QString();
}

ReleaseInfo ReleaseInfo::fromJson(const QJsonObject& o) {
    ReleaseInfo info;
    info.platform = jStr(at(o, "platform"));
    info.releasePlatform = jStr(at(o, "releasePlatform"));
    info.version = jStr(at(o, "version"));
    info.buildNumber = jInt(at(o, "buildNumber"));
    info.url = jStr(at(o, "url"));
    info.sha256 = jStr(at(o, "sha256"));
    info.sizeBytes = jInt(at(o, "sizeBytes"));
    info.notes = jStr(at(o, "notes"));
    info.updateAvailable = jFlag(at(o, "updateAvailable"));
    info.mandatory = jFlag(at(o, "mandatory"));
    return info;
}

std::optional<QString> SpeedtestTicket::rangeHeader() const {
    // Both ends are inclusive, so equal ends are valid: 0 and 1023 give "bytes=0-1023", which is
    // 1024 bytes, and 5 and 5 ask for one byte.
    if (!rangeEnd || rangeStart < 0 || *rangeEnd < rangeStart)
        return std::nullopt;
    return QStringLiteral("bytes=%1-%2").arg(rangeStart).arg(*rangeEnd);
}

SpeedtestTicket SpeedtestTicket::fromJson(const QJsonObject& o) {
    // Filled by position, so the order must follow the field order in the struct.
    return {jStr(at(o, "url")), jInt(at(o, "durationSec"), 10), jInt(at(o, "rangeStart")),
            jNumInt(at(o, "rangeEnd"))};
}

}  // namespace kx

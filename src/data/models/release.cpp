#include "data/models/release.h"

#include "data/models/account_json.h"
#include "data/models/json_numbers.h"

#include <cmath>

namespace kx {

using namespace account_json;

namespace {

QJsonValue at(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key));
}

bool flag(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

// A JSON number cut toward zero; anything else (numeric texts too) none.
std::optional<qint64> numberInt(const QJsonValue& value) {
    const auto number = json::numberOf(value);
    if (!number)
        return std::nullopt;
    if (number->isInteger)
        return number->integer;
    if (!std::isfinite(number->real))
        return std::nullopt;
    return json::truncateToInt64(number->real);
}

}  // namespace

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
    info.updateAvailable = flag(at(o, "updateAvailable"));
    info.mandatory = flag(at(o, "mandatory"));
    return info;
}

std::optional<QString> SpeedtestTicket::rangeHeader() const {
    if (!rangeEnd || rangeStart < 0 || *rangeEnd < rangeStart)
        return std::nullopt;
    return QStringLiteral("bytes=%1-%2").arg(rangeStart).arg(*rangeEnd);
}

SpeedtestTicket SpeedtestTicket::fromJson(const QJsonObject& o) {
    return {jStr(at(o, "url")), jInt(at(o, "durationSec"), 10), jInt(at(o, "rangeStart")),
            numberInt(at(o, "rangeEnd"))};
}

}  // namespace kx

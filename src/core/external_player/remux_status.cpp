#include "core/external_player/remux_status.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace kx {

RemuxStatus RemuxStatus::fromJson(const QJsonObject& json) {
    RemuxStatus status;
    const QJsonValue state = json.value(QLatin1String("state"));
    if (state.isString())
        status.state = state.toString();
    const QJsonValue percent = json.value(QLatin1String("percent"));
    if (percent.isDouble() && std::isfinite(percent.toDouble()))
        status.percent = static_cast<int>(std::clamp(std::trunc(percent.toDouble()), 0.0, 100.0));
    const QJsonValue message = json.value(QLatin1String("message"));
    if (message.isString() && !message.toString().isEmpty())
        status.message = message.toString();
    const QJsonValue size = json.value(QLatin1String("size"));
    if (size.isDouble() && std::isfinite(size.toDouble())) {
        const double whole = std::trunc(size.toDouble());
        // Below 2^63, so the conversion stays defined.
        if (whole > 0 && whole < 9.2e18)
            status.size = static_cast<qint64>(whole);
    }
    return status;
}

}  // namespace kx

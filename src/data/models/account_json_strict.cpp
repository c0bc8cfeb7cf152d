#include "data/models/account_json_strict.h"

#include "data/models/json_numbers.h"

#include <cmath>

namespace kx::account_json {

bool jFlag(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

std::optional<bool> jFlagOrNull(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool();
    return std::nullopt;
}

std::optional<qint64> jNumInt(const QJsonValue& value) {
    const auto number = json::numberOf(value);
    if (!number)
        return std::nullopt;
    if (number->isInteger)
        return number->integer;
    if (!std::isfinite(number->real))
        return std::nullopt;
    return json::truncateToInt64(number->real);
}

}  // namespace kx::account_json

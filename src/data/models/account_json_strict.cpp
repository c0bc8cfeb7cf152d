/*
 * Reads flags and counts by JSON type alone: the text "true" or the number 1 is no flag, and "5"
 * is no count.
 */
#include "data/models/account_json_strict.h"

#include "data/models/json_numbers.h"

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
    return json::truncatedNumber(value);
}

}  // namespace kx::account_json

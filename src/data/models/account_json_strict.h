// The strict rules that sit beside the lenient account readers: a flag is the value only
// when it is a JSON boolean, and some counts accept only a JSON number (a numeric text
// does not count).
#pragma once

#include <QJsonValue>

#include <optional>

namespace kx::account_json {

// A JSON boolean unchanged; anything else false.
bool jFlag(const QJsonValue& value);

// A JSON boolean unchanged; anything else none.
std::optional<bool> jFlagOrNull(const QJsonValue& value);

// A JSON number cut toward zero (a real beyond the 64-bit range gives the nearest bound);
// anything else, numeric texts included, none.
std::optional<qint64> jNumInt(const QJsonValue& value);

}  // namespace kx::account_json

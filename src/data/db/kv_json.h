// Lists kept in the key/value table as JSON arrays: a missing, unreadable or other kind
// of value reads as the empty array, so that every reader falls back to its default.
#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>

namespace kx {

QJsonArray storedJsonArray(const std::optional<QString>& stored);

}  // namespace kx

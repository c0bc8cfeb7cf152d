/*
 * Parses a stored text into a JSON array, treating absent or empty text, a parse error and a
 * non-array such as {"a":1} alike.
 */
#include "data/db/kv_json.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace kx {

QJsonArray storedJsonArray(const std::optional<QString>& stored) {
    if (!stored || stored->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    return document.array();
}

}  // namespace kx

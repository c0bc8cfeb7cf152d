/*
 * Edits, decodes and encodes a list of recent searches through plain functions that return a list
 * and leave their input untouched.
 */
#include "features/search/recent_search_list.h"

#include "data/db/kv_json.h"
#include "services/search/search_query.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kx {

QStringList addRecentSearch(const QStringList& current, const QString& text) {
    const QString trimmed = text.trimmed();
    if (!isSearchable(trimmed))
        return current;
    const QString folded = trimmed.toLower();
    // Starting with the new text moves a repeat to the front in its latest spelling: adding "one
    // piece" to "Naruto", "One Piece" gives "one piece", "Naruto".
    QStringList next{trimmed};
    for (const QString& entry : current) {
        if (entry.toLower() != folded)
            next.append(entry);
    }
    // The newest entry is first, so cutting the end drops the oldest.
    if (next.size() > recentSearchLimit)
        next.resize(recentSearchLimit);
    return next;
}

QStringList removeRecentSearch(const QStringList& current, const QString& text) {
    QStringList next;
    for (const QString& entry : current) {
        if (entry != text)
            next.append(entry);
    }
    return next;
}

QStringList decodeRecent(const std::optional<QString>& stored) {
    QStringList kept;
    for (const QJsonValue& element : storedJsonArray(stored)) {
        if (!element.isString())
            continue;
        const QString entry = element.toString();
        if (entry.trimmed().isEmpty() || kept.contains(entry))
            continue;
        kept.append(entry);
        // Checked after an append, so skipped elements do not count towards the limit.
        if (kept.size() == recentSearchLimit)
            break;
    }
    return kept;
}

QString encodeRecent(const QStringList& list) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

}  // namespace kx

/*
 * Escapes LIKE's wildcards and the escape character itself, leaving the final % as the sole
 * wildcard: a_b becomes a\_b%.
 */
#include "platform/sql/sql_like.h"

namespace kx {

QString sqlLikePrefixPattern(const QString& prefix) {
    QString pattern;
    pattern.reserve(prefix.size() + 4);
    for (const QChar c : prefix) {
        if (c == QLatin1Char(sqlLikeEscape) || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern.append(QLatin1Char(sqlLikeEscape));
        pattern.append(c);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

}  // namespace kx

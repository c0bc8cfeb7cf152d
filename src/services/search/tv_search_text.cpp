/*
 * Edits the typed text for the backspace and space keys and words what is shown or spoken about
 * it, keeping no state between calls.
 */
#include "services/search/tv_search_text.h"

#include "services/search/search_query.h"

namespace kx {

QString tvSearchBackspace(const QString& text) {
    if (text.isEmpty())
        return text;
    // Two units go only for a complete surrogate pair. A letter followed by a combining mark loses
    // just the mark.
    const qsizetype cut = text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate() ? 2 : 1;
    return text.first(text.size() - cut);
}

QString tvSearchSpace(const QString& text) {
    if (text.isEmpty() || text.endsWith(QLatin1Char(' ')))
        return text;
    return text + QLatin1Char(' ');
}

QString tvSearchCountText(qint64 total, qsizetype cards, const QString& query) {
    // A total of 0 with 5 cards shown reports 5.
    return searchCountText(total < 1 ? qint64(cards) : total, query);
}

QString tvSearchEmptyMessage(const QString& query) {
    return QStringLiteral("Không có phim nào cho \"") + query.trimmed() + QStringLiteral("\".");
}

QString tvSearchSpokenText(const QString& text) {
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return QStringLiteral("Chưa gõ gì");
    return QStringLiteral("Đã gõ: ") + shown + (text.endsWith(QLatin1Char(' ')) ? QStringLiteral(", dấu cách") : QString());
}

}  // namespace kx

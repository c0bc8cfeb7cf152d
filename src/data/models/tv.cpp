/*
 * Turns typed or scanned text into one TV code form and reads the answer to a TV approval.
 * normalizeTvCode judges what counts as a code, and parseTvCodeFromQr offers it candidates from
 * the strictest reading of the text to the loosest, returning the first one accepted. Nothing is
 * kept between calls, and text without a code gives no value.
 */
#include "data/models/tv.h"

#include "data/models/account_json.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace kx {

namespace {

// Has no 0, 1, I, L or O. The pattern in parseTvCodeFromQr spells out the same set, so the two
// must change together.
const QString alphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ");
// Counted on the raw input, blanks and dashes included.
constexpr qsizetype maxInputLength = 40;
constexpr qsizetype codeLength = 8;

}  // namespace

TvApproveResult TvApproveResult::fromJson(const QJsonObject& o) {
    const QJsonValue tv = o.value(QLatin1String("tv"));
    if (!tv.isObject())
        return {};
    return {account_json::jStr(tv.toObject().value(QLatin1String("name")))};
}

// For example " abcd efgh" collects "ABCDEFGH" and returns "ABCD-EFGH", while "abcd-efg0" stops at
// the 0.
std::optional<QString> normalizeTvCode(const std::optional<QString>& input) {
    if (!input || input->size() > maxInputLength)
        return std::nullopt;
    QString code;
    for (const QChar c : *input) {
        if (c.isSpace() || c == u'-')
            continue;
        // One character at a time, so no letter can grow into two ("ß" stays "ß").
        const QChar upper = c.toUpper();
        if (!alphabet.contains(upper))
            return std::nullopt;
        code.append(upper);
    }
    if (code.size() != codeLength)
        return std::nullopt;
    return code.left(4) + u'-' + code.mid(4);
}

std::optional<QString> parseTvCodeFromQr(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (auto code = normalizeTvCode(trimmed))
        return code;

    const QUrl url(trimmed);
    if (url.isValid()) {
        const QUrlQuery query(url);
        for (const QString& key : {QStringLiteral("code"), QStringLiteral("c")}) {
            // A parameter whose value is no code does not end the search: "c" is tried after
            // "code", then the path.
            if (!query.hasQueryItem(key))
                continue;
            if (auto code = normalizeTvCode(query.queryItemValue(key, QUrl::FullyDecoded)))
                return code;
        }
        const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
        // From the end, so "/tv/ABCD-EFGH" is settled by its last segment before "tv" is looked
        // at.
        for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
            if (auto code = normalizeTvCode(*it))
                return code;
        }
    }

    // Here the dash is required, unlike in normalizeTvCode, so an ordinary eight-letter word
    // within a sentence is not taken for a code.
    static const QRegularExpression written(
        QStringLiteral("[23456789A-HJKMNP-Z]{4}-[23456789A-HJKMNP-Z]{4}"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = written.match(trimmed);
    // The match may be in lower case; normalizing it gives the same written form as the other
    // ways.
    if (match.hasMatch())
        return normalizeTvCode(match.captured());
    return std::nullopt;
}

}  // namespace kx

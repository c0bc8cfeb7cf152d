#include "core/config/config_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace kx {

namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Replaces whole-valued numbers written with a fraction or exponent by "0.5". Only
// tokens outside strings are touched; invalid text stays invalid for the parser.
QByteArray keepRealsApart(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            const qsizetype start = i++;
            while (i < n && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
            out.append(text.mid(start, i - start));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            while (i < n && isNumberChar(text[i]))
                ++i;
            const QByteArray token = text.mid(start, i - start);
            bool ok = false;
            const double value = token.toDouble(&ok);
            const bool realForm = token.contains('.') || token.contains('e') || token.contains('E');
            out.append(realForm && ok && std::isfinite(value) && value == std::floor(value) ? QByteArray("0.5") : token);
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<QJsonValue> parseConfigJson(const QByteArray& utf8) {
    // Wrapped in an array, the text parses to exactly one element only when it is one
    // JSON value.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + keepRealsApart(utf8) + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

bool isJsonInteger(const QJsonValue& value) {
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

}  // namespace kx

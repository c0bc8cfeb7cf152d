#include "core/config/config_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>
#include <cstring>

namespace kx {

namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Replaces whole-valued numbers written with a fraction or exponent by "0.5". Only
// tokens outside strings are touched; invalid text stays invalid for the parser. Text
// without such numbers comes back unchanged and uncopied.
QByteArray keepRealsApart(const QByteArray& text) {
    QByteArray out;
    qsizetype copied = 0;
    const char* data = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = data[i];
        if (c == '"') {
            // To the closing quote: the next one not escaped by an odd run of backslashes.
            for (;;) {
                const void* quote = std::memchr(data + i + 1, '"', static_cast<size_t>(n - i - 1));
                if (!quote) {
                    i = n;
                    break;
                }
                i = static_cast<const char*>(quote) - data;
                qsizetype backslashes = 0;
                while (data[i - 1 - backslashes] == '\\')
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
            }
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            bool realForm = false;
            for (; i < n && isNumberChar(data[i]); ++i)
                realForm = realForm || data[i] == '.' || data[i] == 'e' || data[i] == 'E';
            if (!realForm)
                continue;
            bool ok = false;
            const double value = QByteArrayView(data + start, i - start).toDouble(&ok);
            if (ok && std::isfinite(value) && value == std::floor(value)) {
                out.append(data + copied, start - copied).append("0.5");
                copied = i;
            }
        } else {
            ++i;
        }
    }
    if (copied == 0)
        return text;
    return out.append(data + copied, n - copied);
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

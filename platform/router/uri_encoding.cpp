/*
 * Encodes and decodes the parts of a location. Decoding and the UTF-8 check share one scanner,
 * which collects neighbouring escapes as bytes and hands each run to a callback; one callback
 * converts leniently, the other records errors.
 */
#include "platform/router/uri_encoding.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

namespace kx {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isEscapeAt(QStringView text, qsizetype i) {
    // The bound comes first, so a text ending in "%4" is no escape and nothing is read past its
    // end.
    return i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
}

// Splits the text into runs of plain characters and runs of escaped bytes; the bytes of
// a run are decoded together, so a multi-byte character survives.
template <typename OnBytes>
QString decodeRuns(QStringView text, bool plusAsSpace, OnBytes onBytes) {
    QString out;
    out.reserve(text.size());
    QByteArray bytes;
    auto flush = [&] {
        if (!bytes.isEmpty()) {
            out += onBytes(bytes);
            bytes.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && isEscapeAt(text, i)) {
            // "%C3%A9" appends 12*16+3 = 195 and 10*16+9 = 169, which a single flush turns into
            // one character.
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
            continue;
        }
        flush();
        out += (plusAsSpace && c == u'+') ? QChar(u' ') : c;
    }
    flush();
    return out;
}

}  // namespace

QString encodeUriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString encodeQueryComponent(const QString& text) {
    // Spaces are left alone here to become "+" next; a literal "+" is already "%2B" by then, so
    // the two stay distinct.
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral(" "));
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString decodePercent(QStringView text, bool plusAsSpace) {
    return decodeRuns(text, plusAsSpace, [](const QByteArray& bytes) { return QString::fromUtf8(bytes); });
}

bool hasValidEscapes(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && !isEscapeAt(text, i))
            return false;
    }
    return true;
}

bool isWellEncoded(QStringView text) {
    if (!hasValidEscapes(text))
        return false;
    bool valid = true;
    decodeRuns(text, false, [&valid](const QByteArray& bytes) {
        // Stateless makes a sequence cut off at the end of the run an error instead of keeping it
        // for a later call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() converts only when assigned to the string, so hasError() has to be asked
        // afterwards.
        QString decoded = decoder.decode(bytes);
        if (decoder.hasError())
            valid = false;
        return decoded;
    });
    return valid;
}

}  // namespace kx

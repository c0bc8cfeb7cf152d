// Percent-encoding and decoding of location parts.
#pragma once

#include <QString>
#include <QStringView>

namespace kx {

// A path segment: the UTF-8 bytes of every character but ASCII letters, digits and
// - _ . ! ~ * ' ( ) are percent-encoded, so a space becomes %20.
QString encodeUriComponent(const QString& text);

// A query key or value: the UTF-8 bytes of every character but ASCII letters, digits
// and - _ . ~ are percent-encoded, and a space is written as "+".
QString encodeQueryComponent(const QString& text);

// Undoes percent-encoding (and, with plusAsSpace, the "+" of query encoding). A "%" not
// followed by two hex digits is kept as it is; bytes that are no valid UTF-8 become
// replacement characters.
QString decodePercent(QStringView text, bool plusAsSpace = false);

// Whether every "%" of the text starts an escape of two hex digits.
bool hasValidEscapes(QStringView text);
// Whether, besides, the escapes decode to valid UTF-8.
bool isWellEncoded(QStringView text);

}  // namespace kx

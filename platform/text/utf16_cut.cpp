/*
 * Shortens text without splitting a surrogate pair; a length of zero or less gives an empty
 * string.
 */
#include "platform/text/utf16_cut.h"

namespace kx {

QString cutUtf16(const QString& text, qsizetype length) {
    if (length <= 0)
        return QString();
    if (text.size() <= length)
        return text;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

}  // namespace kx

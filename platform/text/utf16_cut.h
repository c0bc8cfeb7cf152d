// Cutting a text to a length counted in UTF-16 code units.
#pragma once

#include <QString>

namespace kx {

// The first `length` units of `text`, one fewer when the cut would leave half of a
// surrogate pair at the end.
QString cutUtf16(const QString& text, qsizetype length);

}  // namespace kx

// LIKE patterns built from outside text: the text matches itself only.
#pragma once

#include <QString>

namespace kx {

// The escape character to name in the statement: ... LIKE ? ESCAPE '\'
inline constexpr char sqlLikeEscape = '\\';

// "\", "%" and "_" escaped with "\", then "%": matches every text that begins with `prefix`
// (ASCII letters without regard to case, as LIKE does).
QString sqlLikePrefixPattern(const QString& prefix);

}  // namespace kx

// Where a shop picture lives: service values may be absolute or relative to the site.
#pragma once

#include <QString>

#include <optional>

namespace kx {

// The trimmed value when it is already an http(s) address; else the base joined to the
// value with exactly one "/" between them; none when either is empty.
std::optional<QString> shopImageUrl(const QString& value, const QString& base);

}  // namespace kx

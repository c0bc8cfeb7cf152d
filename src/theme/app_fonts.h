// The application font "BeVietnamPro", compiled into the App's resources.
#pragma once

#include <QString>

namespace kx {

inline constexpr char appFontFamily[] = "BeVietnamPro";

// Loads every weight of the family from the resources (once) and makes it the
// application's default font. Returns false if a weight could not be loaded.
bool applyAppFont();

}  // namespace kx

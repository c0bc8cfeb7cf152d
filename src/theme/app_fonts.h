// The application font "BeVietnamPro", compiled into the App's resources.
#pragma once

#include <QString>

namespace kx {

inline constexpr char appFontFamily[] = "BeVietnamPro";

// Loads every weight of the family from the resources, once a process; any thread may
// call it, and a second caller waits for the first. Returns false if a weight could not
// be loaded.
bool loadAppFonts();

// Loads the fonts (if not yet) and makes the family the application's default font; on
// the UI thread. Returns false if a weight could not be loaded.
bool applyAppFont();

}  // namespace kx

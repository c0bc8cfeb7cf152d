// Loading the App library at start, so that a missing or broken one is reported in
// words rather than by the system's loader.
#pragma once

#include "src/korvanta_app.h"

#include <QByteArray>
#include <QString>

namespace korvanta_host {

inline constexpr char appLibraryFileName[] = "libkorvanta_app.so";
inline constexpr char appEntryPointName[] = "korvanta_app_main";
inline constexpr char appPrepareName[] = "korvanta_app_prepare";

using AppEntryPoint = int (*)(const KorvantaHostContext*);
using AppPrepare = void (*)();

struct AppLibrary {
    AppEntryPoint entry = nullptr;
    AppPrepare prepare = nullptr;  // none when the library has no such function
    QString error;                 // why there is no entry point
};

// A bare file name is looked up like a linked library (the program's run path first);
// a path is taken as it is. All symbols are bound at once, so a library that cannot be
// used fails here. The library stays loaded until the program ends.
AppLibrary loadAppLibrary(const QByteArray& fileName = appLibraryFileName);

}  // namespace korvanta_host

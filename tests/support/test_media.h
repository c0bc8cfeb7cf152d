// The media scripts/make-media made for this run: CTest's fixture makes it and points
// KORVANTA_TEST_MEDIA_DIR at it. Tests that play real files skip without it.
#pragma once

#include <QFileInfo>
#include <QString>

namespace kxtest {

inline constexpr char noTestMedia[] = "no test media (scripts/make-media, KORVANTA_TEST_MEDIA_DIR)";

// The folder, or empty while it is missing or not finished.
inline QString testMediaDir() {
    const QString dir = qEnvironmentVariable("KORVANTA_TEST_MEDIA_DIR");
    if (dir.isEmpty() || !QFileInfo::exists(dir + QStringLiteral("/.done")))
        return {};
    return dir;
}

}  // namespace kxtest

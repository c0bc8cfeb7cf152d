// The location a later start hands over: the first in-app route among its arguments.
#include "app/launch_arguments.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

TEST(LaunchArguments, TheFirstInAppLocationIsOpened) {
    const struct {
        const char* what;
        QStringList arguments;
        std::optional<QString> location;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"a route", {QStringLiteral("/da-tai")}, QStringLiteral("/da-tai")},
        {"a route with its query", {QStringLiteral("/tim-kiem?q=mèo")}, QStringLiteral("/tim-kiem?q=mèo")},
        {"options before it", {QStringLiteral("--verbose"), QStringLiteral(" /phim/abc ")}, QStringLiteral("/phim/abc")},
        {"the first of two", {QStringLiteral("/a"), QStringLiteral("/b")}, QStringLiteral("/a")},
        {"an address without scheme", {QStringLiteral("//evil.example/x")}, std::nullopt},
        {"an outside address", {QStringLiteral("https://korvanta.test/da-tai")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(launchLocationOf(c.arguments), c.location);
    }
}

}  // namespace

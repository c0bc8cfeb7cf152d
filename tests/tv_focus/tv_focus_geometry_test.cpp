// Where a TV row scrolls to keep an item 48 px inside its edges, and which item lies
// nearest by centre, ties within 0.01 px going to the lower index.
#include "ui/tv_focus/tv_focus_geometry.h"

#include <gtest/gtest.h>

namespace {

struct ScrollCase {
    const char* name;
    int index;
    double offset;
    double maxExtent;
    double expected;
};

// Slots of 180 every 202 (spacing 22), the first at 48, in a viewport 1184 wide.
TEST(TvRowScrollTarget, KeepsTheItemClearOfBothEdges) {
    const ScrollCase cases[] = {
        {"index 5 from the start: right edge 48 px in", 5, 0, 10000, 102},
        {"index 0 from 300: back to the start", 0, 300, 10000, 0},
        {"inside both margins: unchanged", 3, 0, 10000, 0},
        {"inside both margins, scrolled: unchanged", 5, 300, 10000, 300},
        {"exactly 48 px in on the left: unchanged", 2, 404, 10000, 404},
        {"left of the margin: left edge 48 px in", 2, 500, 10000, 404},
        {"past the maximum: clamped", 5, 0, 60, 60},
        {"nothing to scroll: stays at 0", 5, 0, -20, 0},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(kx::tvRowScrollTarget(c.index, c.offset, 202, 180, 48, c.maxExtent, 1184), c.expected);
    }
}

struct NearestCase {
    const char* name;
    QList<kx::TvItemRect> candidates;
    double x;
    std::optional<int> expected;
};

QRectF centredAt(double x) {
    return QRectF(x - 90, 0, 180, 100);
}

TEST(TvNearestByCenter, TiesWithinAHundredthGoToTheLowerIndex) {
    const NearestCase cases[] = {
        {"49.995 against 50: a tie, the lower index", {{2, centredAt(650)}, {3, centredAt(749.995)}}, 700, 2},
        {"49.98 against 50: the nearer", {{2, centredAt(650)}, {3, centredAt(749.98)}}, 700, 3},
        {"tie listed higher index first", {{3, centredAt(749.995)}, {2, centredAt(650)}}, 700, 2},
        {"one candidate far away", {{7, centredAt(2000)}}, 700, 7},
        {"no candidates", {}, 700, std::nullopt},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kx::tvNearestByCenter(c.candidates, c.x), c.expected);
    }
}

}  // namespace

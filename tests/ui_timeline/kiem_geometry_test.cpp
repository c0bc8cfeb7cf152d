/*
 * Checks the arithmetic for a sword lying along a view: a hilt whose width comes from the height,
 * then a blade over the rest of the width. A fraction from 0 to 1 runs along the blade only, so
 * kiemX and kiemFraction need the height as well as the width to know where it starts.
 * KiemGeometry holds the measures for one size.
 */
#include "ui/kiem_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qreal nan = std::numeric_limits<qreal>::quiet_NaN();

TEST(KiemGeometry, HiltWidthFollowsTheHeightWithinItsLimits) {
    // The values fit 3.4 times the height, held between 46 and 90: 20 gives 68, while 13.5 would
    // give 45.9 and is raised to 46.
    const std::pair<qreal, qreal> cases[] = {{10, 46}, {13.5, 46}, {20, 68}, {22, 74.8}, {26.47, 89.998}, {30, 90}, {80, 90}};
    for (const auto& [height, hilt] : cases)
        EXPECT_NEAR(kx::kiemHilt(height), hilt, 1e-9) << "height " << height;
}

TEST(KiemGeometry, FractionAndPositionAlongTheBlade) {
    struct Case {
        qreal x, width, height, fraction;
    };
    const Case cases[] = {
        {68, 468, 20, 0},       // the hilt's right edge
        {10, 468, 20, 0},       // on the hilt
        {-50, 468, 20, 0},      // left of the view
        {268, 468, 20, 0.5},    // half-way along the 400-long blade
        {468, 468, 20, 1},      // the view's right edge
        {900, 468, 20, 1},      // past it
        {74.8, 574.8, 22, 0},
        {174.8, 574.8, 22, 0.2},
        {60, 68, 20, 0},        // no blade at all: 0 everywhere
        {80, 68, 20, 0},
        {80, 40, 20, 0},
        {nan, 468, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kx::kiemFraction(c.x, c.width, c.height), c.fraction, 1e-9)
            << "x " << c.x << " width " << c.width << " height " << c.height;

    EXPECT_DOUBLE_EQ(kx::kiemX(0, 468, 20), 68);
    EXPECT_DOUBLE_EQ(kx::kiemX(1, 468, 20), 468);
    // A quarter of the 400-long blade past the 68-wide hilt: 68 + 100.
    EXPECT_DOUBLE_EQ(kx::kiemX(0.25, 468, 20), 168);
    // The two are inverse along the blade.
    for (qreal f : {0.0, 0.1, 0.33, 0.5, 0.9, 1.0})
        EXPECT_NEAR(kx::kiemFraction(kx::kiemX(f, 1200, 22), 1200, 22), f, 1e-12);
}

TEST(KiemGeometry, BladeNarrowsToThePoint) {
    const kx::KiemGeometry g(1200, 22);
    EXPECT_NEAR(g.hilt, 74.8, 1e-9);
    EXPECT_NEAR(g.blade, 1125.2, 1e-9);
    EXPECT_NEAR(g.tip, 48.4, 1e-9);  // 2.2 × 22 is shorter than 0.07 × 1125.2
    EXPECT_NEAR(g.halfAtHilt, 5.94, 1e-9);
    EXPECT_NEAR(g.halfAtTip, 1.782, 1e-9);
    EXPECT_NEAR(g.halfWidthAt(g.hilt), g.halfAtHilt, 1e-9);
    EXPECT_NEAR(g.halfWidthAt(1200 - 48.4), g.halfAtTip, 1e-9);
    // Half-way along the 48.4-long tip, half its width is left, so the tip narrows in a straight
    // line.
    EXPECT_NEAR(g.halfWidthAt(1200 - 24.2), g.halfAtTip / 2, 1e-9);
    EXPECT_NEAR(g.halfWidthAt(1200), 0, 1e-9);

    const kx::KiemGeometry shortBlade(300, 22);
    // Here 0.07 of the blade, about 15.8, is the shorter and sets the tip.
    EXPECT_NEAR(shortBlade.tip, 0.07 * (300 - 74.8), 1e-9);

    // With a hilt of 68, the blade is 29 long here and 30 on the next line, the shortest that is
    // drawn.
    EXPECT_FALSE(kx::KiemGeometry(97, 20).drawable());
    EXPECT_TRUE(kx::KiemGeometry(98, 20).drawable());
}

TEST(KiemGeometry, FractionsAreClampedAndNotANumberIsZero) {
    const std::pair<qreal, qreal> cases[] = {{1.5, 1}, {-0.2, 0}, {0.3, 0.3}, {nan, 0},
                                             {std::numeric_limits<qreal>::infinity(), 1},
                                             {-std::numeric_limits<qreal>::infinity(), 0}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kx::kiemClampFraction(in), out) << in;
}

}  // namespace

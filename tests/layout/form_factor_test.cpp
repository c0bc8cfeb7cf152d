/*
 * Checks how device kind, tablet flag, width and an optional forced name become an app layout, and
 * which purchase, player and VIP answers follow from kind and host. The layout tests run tables of
 * inputs through plain functions, while the provider tests override values in a ProviderContainer
 * and read the results derived from them. The metrics tests pass a ViewMetrics through
 * tvDesignMetrics, where an empty result means the screen keeps its own metrics. Each test builds
 * its own values, so their order doesn't matter.
 */
#include "core/layout/form_factor.h"
#include "core/layout/view_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kx::AppLayout;
using kx::DeviceKind;
using kx::HostOs;

// Stands for an unknown width. Ordered comparisons with NaN are false, so a rule asking "width >=
// limit" ends in the phone layout, while one asking "width < limit" would let NaN through as
// desktop.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct LayoutCase {
    DeviceKind kind;
    bool tablet;
    double width;
    AppLayout expected;
};

// The limit itself counts as wide enough, so the rows sit on both sides of it: a desktop gives
// phone at 719.9 and desktop at 720, a tablet phone at 999 and desktop at 1000.
TEST(ResolveLayout, ThresholdsByDeviceKind) {
    const LayoutCase cases[] = {
        // Desktops switch at 720.
        {DeviceKind::desktop, false, 719.9, AppLayout::phone},
        {DeviceKind::desktop, false, 720, AppLayout::desktop},
        {DeviceKind::desktop, false, 2560, AppLayout::desktop},
        {DeviceKind::desktop, false, 0, AppLayout::phone},
        {DeviceKind::desktop, false, nan, AppLayout::phone},
        // Tablets switch at 1000; other phones never leave the phone layout.
        {DeviceKind::phone, true, 999, AppLayout::phone},
        {DeviceKind::phone, true, 1000, AppLayout::desktop},
        {DeviceKind::phone, true, nan, AppLayout::phone},
        {DeviceKind::phone, false, 720, AppLayout::phone},
        {DeviceKind::phone, false, 1200, AppLayout::phone},
        // TVs get the TV layout at any width, also below 720 and without a width.
        {DeviceKind::tv, false, 0, AppLayout::tv},
        {DeviceKind::tv, false, 640, AppLayout::tv},
        {DeviceKind::tv, true, 1920, AppLayout::tv},
        {DeviceKind::tv, false, nan, AppLayout::tv},
    };
    for (const auto& c : cases) {
        // nullopt is passed explicitly so that a build made with a forced layout still tests the
        // bare thresholds; with the argument left out, the build setting would decide.
        EXPECT_EQ(kx::resolveLayout(c.kind, c.tablet, c.width, std::nullopt), c.expected)
            << kx::toString(c.kind).toStdString() << " tablet=" << c.tablet << " width=" << c.width;
    }
}

TEST(ResolveLayout, ForcedLayoutWinsOnlyForAnExactName) {
    EXPECT_EQ(kx::layoutNamed("phone"), AppLayout::phone);
    EXPECT_EQ(kx::layoutNamed("tv"), AppLayout::tv);
    EXPECT_EQ(kx::layoutNamed("desktop"), AppLayout::desktop);
    for (const char* notALayout : {"", "Desktop", "TV", " tv", "desktop ", "tablet"})
        EXPECT_EQ(kx::layoutNamed(notALayout), std::nullopt) << '"' << notALayout << '"';

    // A forced layout decides whatever the kind and the width.
    EXPECT_EQ(kx::resolveLayout(DeviceKind::desktop, false, 1920, AppLayout::tv), AppLayout::tv);
    EXPECT_EQ(kx::resolveLayout(DeviceKind::tv, false, 1920, AppLayout::phone), AppLayout::phone);
    EXPECT_EQ(kx::resolveLayout(DeviceKind::phone, false, 300, AppLayout::desktop), AppLayout::desktop);
    // The build setting (empty unless set with -DKORVANTA_FORCED_LAYOUT) is the forced layout.
    const auto forced = kx::forcedLayout();
    // With no setting the thresholds answer, phone for 719 and desktop for 720; a build forced to
    // tv must give tv for both, hence value_or.
    EXPECT_EQ(kx::resolveLayout(DeviceKind::desktop, false, 719), forced.value_or(AppLayout::phone));
    EXPECT_EQ(kx::resolveLayout(DeviceKind::desktop, false, 720), forced.value_or(AppLayout::desktop));
}

TEST(FormFactor, TextForms) {
    EXPECT_EQ(kx::toString(DeviceKind::tv), QStringLiteral("DeviceKind.tv"));
    EXPECT_EQ(kx::toString(AppLayout::desktop), QStringLiteral("AppLayout.desktop"));
    EXPECT_EQ(kx::toString(HostOs::macos), QStringLiteral("HostOs.macos"));
    // The order is relied on: phone first, TV second.
    EXPECT_LT(int(DeviceKind::phone), int(DeviceKind::tv));
    EXPECT_LT(int(AppLayout::tv), int(AppLayout::desktop));
}

TEST(FormFactorProviders, DeviceKindMustBeSuppliedAtStartUp) {
    kx::ProviderContainer container;
    try {
        // The read has to throw. FAIL() returns from the test, so a container that did answer
        // would not reach the checks below.
        container.read(kx::deviceKindProvider);
        FAIL() << "read without an override";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "deviceKindProvider phải được ghi đè trong main");
    }
    EXPECT_FALSE(container.read(kx::isTabletProvider));
    EXPECT_EQ(container.read(kx::hostOsProvider), HostOs::macos);
}

TEST(FormFactorProviders, PurchaseAndPlayerChoicesFollowKindAndHost) {
    struct Case {
        DeviceKind kind;
        HostOs host;
        bool hidesPurchase;
        bool usesMpv;
    };
    // In these rows the purchase is hidden for iOS alone, and mpv is left out just for Android, on
    // the phone as on the TV.
    const Case cases[] = {
        {DeviceKind::desktop, HostOs::macos, false, true},  // this build
        {DeviceKind::desktop, HostOs::linux, false, true},
        {DeviceKind::phone, HostOs::android, false, false},
        {DeviceKind::tv, HostOs::android, false, false},
        {DeviceKind::phone, HostOs::ios, true, true},
    };
    for (const auto& c : cases) {
        // A new container for each row, so a derived value read under one pair of overrides can't
        // be carried into the next.
        kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(c.kind),
                                         kx::hostOsProvider.overrideWithValue(c.host)});
        EXPECT_EQ(container.read(kx::hidesInAppPurchaseProvider), c.hidesPurchase) << kx::toString(c.host).toStdString();
        EXPECT_EQ(container.read(kx::usesMpvPlayerProvider), c.usesMpv)
            << kx::toString(c.kind).toStdString() << " " << kx::toString(c.host).toStdString();
    }
    kx::ProviderContainer thisBuild({kx::deviceKindProvider.overrideWithValue(DeviceKind::desktop)});
    EXPECT_FALSE(thisBuild.read(kx::hidesInAppPurchaseProvider));
}

TEST(FormFactor, VipTextsByHost) {
    EXPECT_EQ(kx::vipPaymentsClosedNote(HostOs::macos), QStringLiteral("Mua VIP trong app sắp mở"));
    EXPECT_EQ(kx::vipPaymentsClosedNote(HostOs::linux), QStringLiteral("Mua VIP trong app sắp mở"));
    EXPECT_EQ(kx::vipPaymentsClosedNote(HostOs::ios), QStringLiteral("Quản lý VIP trên web"));
    // Not an iOS build: the given text stays.
    EXPECT_FALSE(kx::isIosNoPurchaseBuild());
    EXPECT_EQ(kx::vipUpsellText(QStringLiteral("Nâng cấp VIP để xem")), QStringLiteral("Nâng cấp VIP để xem"));
}

TEST(TvDesignMetrics, FullHdScreenGetsA1280Canvas) {
    kx::ViewMetrics screen;
    screen.size = QSizeF(1920, 1080);
    screen.devicePixelRatio = 1.0;
    screen.padding = QMarginsF(0, 24, 0, 30);
    screen.viewPadding = QMarginsF(0, 24, 0, 30);
    screen.viewInsets = QMarginsF(0, 0, 0, 30);
    screen.systemGestureInsets = QMarginsF(15, 0, 15, 30);

    // The factor is the width over 1280, here 1920 / 1280 = 1.5. Lengths are divided by it (24
    // becomes 16, 30 becomes 20, 15 becomes 10) and the pixel ratio is multiplied by it, so width
    // times ratio stays 1920 physical pixels.
    const auto canvas = kx::tvDesignMetrics(screen);
    ASSERT_TRUE(canvas.has_value());
    EXPECT_EQ(canvas->size, QSizeF(1280, 720));
    EXPECT_DOUBLE_EQ(canvas->devicePixelRatio, 1.5);
    EXPECT_EQ(canvas->padding, QMarginsF(0, 16, 0, 20));
    EXPECT_EQ(canvas->viewPadding, QMarginsF(0, 16, 0, 20));
    EXPECT_EQ(canvas->viewInsets, QMarginsF(0, 0, 0, 20));
    EXPECT_EQ(canvas->systemGestureInsets, QMarginsF(10, 0, 10, 20));

    screen.size = QSizeF(3840, 2160);
    screen.devicePixelRatio = 2.0;
    // 3840 / 1280 = 3, which gives the same canvas and a pixel ratio of 2.0 * 3 = 6.0.
    EXPECT_EQ(kx::tvDesignMetrics(screen)->size, QSizeF(1280, 720));
    EXPECT_DOUBLE_EQ(kx::tvDesignMetrics(screen)->devicePixelRatio, 6.0);
}

TEST(TvDesignMetrics, NearlyCanvasWideOrUnknownScreensAreLeftUnchanged) {
    kx::ViewMetrics screen;
    screen.size = QSizeF(1284, 720);  // stretch 1.003
    EXPECT_EQ(kx::tvDesignMetrics(screen), std::nullopt);
    screen.size = QSizeF(1280, 720);
    EXPECT_EQ(kx::tvDesignMetrics(screen), std::nullopt);
    // A width of zero or NaN yields no usable factor to divide by, so the metrics must come back
    // empty; the scale factor for a negative width is 1.0, meaning no stretch.
    screen.size = QSizeF(0, 720);
    EXPECT_EQ(kx::tvDesignMetrics(screen), std::nullopt);
    screen.size = QSizeF(nan, nan);
    EXPECT_EQ(kx::tvDesignMetrics(screen), std::nullopt);
    EXPECT_DOUBLE_EQ(kx::tvDesignScaleFactor(-1920), 1.0);

    // Just beyond half a percent the canvas applies.
    screen.size = QSizeF(1273, 716);  // stretch 0.9945
    const auto canvas = kx::tvDesignMetrics(screen);
    ASSERT_TRUE(canvas.has_value());
    EXPECT_DOUBLE_EQ(canvas->size.width(), 1280);
    // The height is divided by the same unrounded factor, 716 / 0.99453 or about 719.94, so the
    // canvas keeps the screen's proportions and isn't forced to 720.
    EXPECT_NEAR(canvas->size.height(), 716 / (1273.0 / 1280), 1e-9);
}

}  // namespace

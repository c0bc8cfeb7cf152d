/*
 * Loads sample QML pages into a view and checks that the view built by the layout switch, and the
 * answer of kxLayoutOf, follow the device kind and the window width. Each test sets the device
 * first, through a DeviceScope or the global ProviderContainer, then loads the page, and some go
 * on to resize the window, move items or change a property of the running page. The scale tests
 * check that a TV view is laid out on a 1280-wide canvas and stretched back over the window. The
 * global container is shared by the whole process, so a test that replaces it has to put it back.
 */
#include "core/layout/current_layout.h"
#include "core/layout/tv_design_scale.h"
#include "device_scope.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace {

using kx::AppLayout;
using kx::DeviceKind;

// Passes this source's own path along with the name, so samples are named relative to this folder.
QUrl sample(const char* name) {
    return kxtest::besideTest(__FILE__, QString::fromLatin1(name));
}

// The objectName of the item the switch built.
QString shownView(kxtest::QmlViewFixture& fixture) {
    // The page must contain an item called layout-switch, as the lookup result is used directly.
    // Its "item" may be null, which it is while the switch is out of a window, and then the name
    // is empty.
    auto* item = fixture.find(QStringLiteral("layout-switch"))->property("item").value<QQuickItem*>();
    return item ? item->objectName() : QString();
}

// Waits for the root item as well as the view, because the new width reaches the root through
// events; looking at the view alone could leave the checks reading the layout of the old width.
bool resizeTo(kxtest::QmlViewFixture& fixture, QSize size) {
    fixture.view().resize(size);
    return kxtest::runUntil([&] { return fixture.view().size() == size && fixture.root()->width() == size.width(); });
}

TEST(LayoutSwitch, DesktopWindowResizedAcross720SwitchesTheChild) {
    // Declared before the fixture, so it is destroyed after it: the page keeps its device kind for
    // as long as it exists.
    kxtest::DeviceScope desktop(DeviceKind::desktop);
    kxtest::QmlViewFixture fixture(QSize(1024, 640));
    ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"))) << fixture.errors().toStdString();
    EXPECT_EQ(shownView(fixture), QStringLiteral("desktop-view"));
    fixture.grab(QStringLiteral("layout_switch_desktop.png"));

    ASSERT_TRUE(resizeTo(fixture, QSize(719, 640)));
    EXPECT_EQ(shownView(fixture), QStringLiteral("phone-view"));
    // The switch reports its layout to QML as a FormFactor value and kxLayoutOf answers C++ with
    // an AppLayout; both have to agree with the view that was built.
    EXPECT_EQ(fixture.find(QStringLiteral("layout-switch"))->property("layout").toInt(), kx::FormFactor::Phone);
    EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::phone);
    fixture.grab(QStringLiteral("layout_switch_phone.png"));

    // A QPointer turns null once its object is deleted, which tells a destroyed view from a hidden
    // one. deleteLater() merely posts an event, so the test delivers the pending DeferredDelete
    // events itself before it looks.
    QPointer<QQuickItem> phoneView = fixture.find(QStringLiteral("phone-view"));
    ASSERT_TRUE(resizeTo(fixture, QSize(720, 640)));
    EXPECT_EQ(shownView(fixture), QStringLiteral("desktop-view"));
    EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::desktop);
    // The phone view is gone, not hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(phoneView.isNull());
}

// A page taken out of its window (popped, about to be destroyed), or the window's whole
// tree at exit, has no width, but must not build its phone view on the way out; back in
// a window it shows its layout again.
TEST(LayoutSwitch, TakenOutOfTheWindowKeepsItsLayoutAndBuildsNothing) {
    // The second round removes design-scale instead of the switch and expects the switch to empty
    // just the same, so losing the window must reach it when another item is taken out.
    for (const char* takenOut : {"layout-switch", "design-scale"}) {
        SCOPED_TRACE(takenOut);
        kxtest::DeviceScope desktop(DeviceKind::desktop);
        kxtest::QmlViewFixture fixture(QSize(1024, 640));
        ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"))) << fixture.errors().toStdString();
        auto* layoutSwitch = fixture.find(QStringLiteral("layout-switch"));
        QQuickItem* item = fixture.find(QString::fromLatin1(takenOut));
        // Kept for the way back, since parentItem() is null after the removal.
        QQuickItem* parent = item->parentItem();
        ASSERT_EQ(shownView(fixture), QStringLiteral("desktop-view"));

        // Clearing the visual parent takes the item out of the scene but leaves its QObject parent
        // alone, so the item lives on and can be put back.
        item->setParentItem(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(layoutSwitch->property("item").value<QQuickItem*>(), nullptr);
        // The built view goes but the layout stays Desktop. Applying the threshold to the missing
        // width would give phone and build the phone view during the removal.
        EXPECT_EQ(layoutSwitch->property("layout").toInt(), kx::FormFactor::Desktop);

        item->setParentItem(parent);
        ASSERT_TRUE(kxtest::runUntil([&] { return shownView(fixture) == QStringLiteral("desktop-view"); }));
        // Read last, so it covers the way out and the way back; a phone view that came and went in
        // between would escape the name checks above.
        EXPECT_EQ(fixture.root()->property("phoneBuilt").toInt(), 0);
    }
}

TEST(LayoutSwitch, MissingBuildersFallBackToPhone) {
    struct Case {
        DeviceKind kind;
        bool tablet;
        int width;
        bool withTv;
        bool withDesktop;
        const char* expected;
    };
    // Kind and width choose the layout first, and a missing builder is replaced by the phone one
    // afterwards. A TV without a TV builder therefore shows the phone view at 1280, even though a
    // desktop builder is there.
    const Case cases[] = {
        {DeviceKind::tv, false, 1280, true, true, "tv-view"},
        {DeviceKind::tv, false, 640, true, true, "tv-view"},  // TV below 720 is still TV
        {DeviceKind::tv, false, 1280, false, true, "phone-view"},
        {DeviceKind::tv, false, 1280, false, false, "phone-view"},
        {DeviceKind::desktop, false, 1280, true, false, "phone-view"},
        {DeviceKind::phone, true, 999, true, true, "phone-view"},
        {DeviceKind::phone, true, 1000, true, true, "desktop-view"},
        {DeviceKind::phone, false, 1200, true, true, "phone-view"},
    };
    for (const auto& c : cases) {
        kxtest::DeviceScope device(c.kind, c.tablet);
        kxtest::QmlViewFixture fixture(QSize(c.width, 600));
        ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"),
                                 {{QStringLiteral("withTv"), c.withTv}, {QStringLiteral("withDesktop"), c.withDesktop}}))
            << fixture.errors().toStdString();
        EXPECT_EQ(shownView(fixture), QString::fromLatin1(c.expected))
            << kx::toString(c.kind).toStdString() << " tablet=" << c.tablet << " width=" << c.width
            << " tv=" << c.withTv << " desktop=" << c.withDesktop;
    }
}

TEST(KxLayoutOf, FallsBackToTheWidthWithoutADeviceKind) {
    // Later tests read the same global pointer, so the old container is remembered here and put
    // back at the end.
    kx::ProviderContainer* previous = kx::ProviderContainer::global();
    kx::ProviderContainer::setGlobal(nullptr);
    {
        // Without a container there is no kind to ask, and the desktop limit of 720 applies. The
        // block ends the page's life before the global container changes again.
        kxtest::QmlViewFixture fixture(QSize(720, 480));
        ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"))) << fixture.errors().toStdString();
        EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::desktop);
        EXPECT_EQ(shownView(fixture), QStringLiteral("desktop-view"));
        ASSERT_TRUE(resizeTo(fixture, QSize(719, 480)));
        EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::phone);
        EXPECT_EQ(shownView(fixture), QStringLiteral("phone-view"));
    }
    {
        // A container whose device kind was never supplied answers by the width too.
        kx::ProviderContainer bare;
        kx::ProviderContainer::setGlobal(&bare);
        kxtest::QmlViewFixture fixture(QSize(800, 480));
        ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"))) << fixture.errors().toStdString();
        EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::desktop);
        EXPECT_EQ(shownView(fixture), QStringLiteral("desktop-view"));
        // Cleared while "bare" still exists, so the global pointer is never left on a destroyed
        // container. The fixture, declared later, is destroyed before "bare".
        kx::ProviderContainer::setGlobal(nullptr);
    }
    // No window, no width: the phone layout.
    QQuickItem loose;
    EXPECT_EQ(kx::kxLayoutOf(&loose), AppLayout::phone);
    kx::ProviderContainer::setGlobal(previous);
}

TEST(KxLayoutOf, ReadsTheDeviceKindOfTheAppContainer) {
    kxtest::DeviceScope tv(DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(640, 480));
    ASSERT_TRUE(fixture.load(sample("LayoutSwitchSample.qml"))) << fixture.errors().toStdString();
    // 640 is below 720, so the width alone would give phone; tv shows that the kind in the
    // container decides.
    EXPECT_EQ(kx::kxLayoutOf(fixture.root()), AppLayout::tv);
}

// The canvas is the size the child is laid out at and scale is its enlargement, so their product
// gives the screen: 1280 * 1.5 = 1920.
struct ScaleCase {
    QSize screen;
    bool tvDevice;
    QSizeF canvas;
    double scale;
};

TEST(TvDesignScale, LaysTheTvViewOutOnA1280Canvas) {
    const ScaleCase cases[] = {
        {QSize(1920, 1080), true, QSizeF(1280, 720), 1.5},
        {QSize(1284, 720), true, QSizeF(1284, 720), 1.0},   // within half a percent: unchanged
        {QSize(1920, 1080), false, QSizeF(1920, 1080), 1.0},  // not a TV: inactive
    };
    for (const auto& c : cases) {
        kxtest::DeviceScope device(c.tvDevice ? DeviceKind::tv : DeviceKind::desktop);
        kxtest::QmlViewFixture fixture(c.screen);
        ASSERT_TRUE(fixture.load(sample("TvDesignScaleSample.qml"))) << fixture.errors().toStdString();
        auto* scale = qobject_cast<kx::TvDesignScale*>(fixture.find(QStringLiteral("tv-design-scale")));
        ASSERT_NE(scale, nullptr);
        const std::string label = std::to_string(c.screen.width()) + (c.tvDevice ? " tv" : " desktop");
        // Active says that the device is a TV, not that something is stretched: the 1284 row is
        // active with a scale of 1.0.
        EXPECT_EQ(scale->active(), c.tvDevice) << label;
        EXPECT_EQ(scale->canvas()->size(), c.canvas) << label;
        EXPECT_DOUBLE_EQ(scale->canvasScale(), c.scale) << label;
        EXPECT_EQ(scale->childMetrics().size, c.canvas) << label;

        const QString expectedView = c.tvDevice ? QStringLiteral("tv-view") : QStringLiteral("phone-view");
        QQuickItem* view = fixture.find(expectedView);
        ASSERT_NE(view, nullptr) << label;
        // Views inside see the canvas, not the window.
        auto* form = qobject_cast<kx::FormFactorAttached*>(qmlAttachedPropertiesObject<kx::FormFactor>(view));
        ASSERT_NE(form, nullptr);
        EXPECT_DOUBLE_EQ(form->viewWidth(), c.canvas.width()) << label;
        // The window's own ratio is part of the expectation, so the check also holds on dense
        // displays: a scale of 1.5 gives 1.5 on a ratio of 1 and 3.0 on a ratio of 2.
        EXPECT_DOUBLE_EQ(form->devicePixelRatio(), c.scale * fixture.view().effectiveDevicePixelRatio()) << label;
        // The canvas is stretched to fill the whole screen.
        const QPointF bottomRight = view->mapToScene(QPointF(view->width(), view->height()));
        // mapToScene applies the transforms of the items above, so a corner at 1280 on the canvas
        // comes out at 1280 * 1.5 = 1920. The tolerance absorbs rounding.
        EXPECT_NEAR(bottomRight.x(), c.screen.width(), 0.01) << label;
        EXPECT_NEAR(bottomRight.y(), c.screen.height(), 0.01) << label;
    }
}

TEST(TvDesignScale, FollowsTheScreenAndTheSwitch) {
    kxtest::DeviceScope tv(DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(1920, 1080));
    ASSERT_TRUE(fixture.load(sample("TvDesignScaleSample.qml"))) << fixture.errors().toStdString();
    auto* scale = qobject_cast<kx::TvDesignScale*>(fixture.find(QStringLiteral("tv-design-scale")));
    ASSERT_NE(scale, nullptr);

    // The sidebar, 96 wide on the canvas, is 144 wide on the 1920 screen.
    QQuickItem* sidebar = fixture.find(QStringLiteral("tv-sidebar"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_NEAR(sidebar->mapToScene(QPointF(96, 0)).x(), 144, 0.01);
    const QString shot = fixture.grab(QStringLiteral("tv_design_scale_1920x1080.png"));
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // The gold corner square drawn at the canvas's bottom right lands at the screen's.
    const QColor corner = image.pixelColor(image.width() - 10, image.height() - 10);
    // Measured from the picture's own size, ten pixels in from both edges, to hit the inside of
    // the square and not its border.
    EXPECT_EQ(corner.rgb(), QColor(0xE9, 0xC0, 0x4F).rgb());

    ASSERT_TRUE(resizeTo(fixture, QSize(2560, 1440)));
    // 2560 / 1280 = 2.0 and 1440 / 2.0 = 720: the canvas keeps its size and just the scale grows
    // from 1.5.
    EXPECT_EQ(scale->childMetrics().size, QSizeF(1280, 720));
    EXPECT_DOUBLE_EQ(scale->canvasScale(), 2.0);

    // Turning the scale off has to undo the stretch on the page as it stands, without loading it
    // again.
    fixture.root()->setProperty("scaleActive", false);
    EXPECT_EQ(scale->canvas()->size(), QSizeF(2560, 1440));
    EXPECT_DOUBLE_EQ(scale->canvasScale(), 1.0);
    // Still a TV device: the TV view stays, now on the full window.
    ASSERT_NE(fixture.find(QStringLiteral("tv-view")), nullptr);
    EXPECT_DOUBLE_EQ(fixture.find(QStringLiteral("tv-view"))->width(), 2560);
}

}  // namespace

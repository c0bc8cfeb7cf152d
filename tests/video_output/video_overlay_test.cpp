// Overlay regions and their registry: notifications only on real changes, and regions
// following the scope they sit in.
#include "features/player/desktop_hdr/video_overlay_region.h"
#include "features/player/desktop_hdr/video_overlay_registry.h"
#include "features/player/desktop_hdr/video_overlay_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

using namespace kx;

namespace {

TEST(VideoOverlayRegistryTest, NotifiesOnlyWhenARecordReallyChanges) {
    VideoOverlayRegistry registry;
    QSignalSpy changed(&registry, &VideoOverlayRegistry::changed);
    QObject panel;
    QObject neverReported;

    registry.report(&panel, QRectF(10, 20, 300, 40), false);
    registry.report(&panel, QRectF(10, 20, 300, 40), false);  // a repaint at the same place
    EXPECT_EQ(changed.size(), 1);
    registry.report(&panel, QRectF(10, 20, 300, 40), true);
    EXPECT_EQ(changed.size(), 2);
    registry.report(&panel, QRectF(12, 20, 300, 40), true);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(registry.records().value(&panel), (VideoOverlayRecord{true, QRectF(12, 20, 300, 40)}));

    registry.remove(&neverReported);
    EXPECT_EQ(changed.size(), 3);
    registry.remove(&panel);
    EXPECT_EQ(changed.size(), 4);
    EXPECT_TRUE(registry.records().isEmpty());
}

class VideoOverlayRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QQuickWindow>();
        window->resize(400, 300);
        window->setPosition(50, 60);
        first = new VideoOverlayScope(window->contentItem());
        first->setSize(QSizeF(400, 150));
        second = new VideoOverlayScope(window->contentItem());
        second->setY(150);
        second->setSize(QSizeF(400, 150));
        window->show();
    }

    // Draws a frame and lets the regions' reports arrive.
    void paint() {
        window->grabWindow();
        kxtest::runFor(20);
    }

    std::unique_ptr<QQuickWindow> window;
    VideoOverlayScope* first = nullptr;
    VideoOverlayScope* second = nullptr;
};

TEST_F(VideoOverlayRegionTest, ARegionReportsItsGlobalRectangleAfterPaintingAndOnlyChangesNotify) {
    auto* bar = new VideoOverlayRegion(first);
    bar->setPosition(QPointF(5, 7));
    bar->setSize(QSizeF(100, 30));
    QSignalSpy changed(first->registry(), &VideoOverlayRegistry::changed);
    paint();
    ASSERT_EQ(changed.size(), 1);
    const QPointF origin = window->contentItem()->mapToGlobal(QPointF(5, 7));
    EXPECT_EQ(first->registry()->records().value(bar), (VideoOverlayRecord{false, QRectF(origin, QSizeF(100, 30))}));

    bar->update();
    paint();
    EXPECT_EQ(changed.size(), 1);  // same place, same flag

    bar->setHidesVideo(true);
    paint();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(first->registry()->records().value(bar).hidesVideo);
}

TEST_F(VideoOverlayRegionTest, ARegionMovedUnderAnotherScopeLeavesTheFirstAndJoinsTheSecond) {
    auto* panel = new VideoOverlayRegion(first);
    panel->setSize(QSizeF(80, 80));
    panel->setHidesVideo(true);
    paint();
    ASSERT_TRUE(first->registry()->records().contains(panel));

    QSignalSpy firstChanged(first->registry(), &VideoOverlayRegistry::changed);
    panel->setParentItem(second);
    EXPECT_EQ(firstChanged.size(), 1);
    EXPECT_FALSE(first->registry()->records().contains(panel));
    paint();
    ASSERT_TRUE(second->registry()->records().contains(panel));
    EXPECT_EQ(second->registry()->records().value(panel).rect.topLeft(),
              window->contentItem()->mapToGlobal(QPointF(0, 150)));

    QSignalSpy secondChanged(second->registry(), &VideoOverlayRegistry::changed);
    delete panel;
    EXPECT_EQ(secondChanged.size(), 1);
    EXPECT_TRUE(second->registry()->records().isEmpty());
}

TEST_F(VideoOverlayRegionTest, ARegionOutsideAnyScopeReportsNothing) {
    auto* loose = new VideoOverlayRegion(window->contentItem());
    loose->setSize(QSizeF(50, 50));
    QSignalSpy firstChanged(first->registry(), &VideoOverlayRegistry::changed);
    QSignalSpy secondChanged(second->registry(), &VideoOverlayRegistry::changed);
    paint();
    EXPECT_EQ(loose->registry(), nullptr);
    EXPECT_EQ(firstChanged.size() + secondChanged.size(), 0);
}

}  // namespace

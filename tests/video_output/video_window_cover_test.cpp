// When the picture may be drawn straight into the window's frame: only for a view that
// stands, as drawn, at the window's bottom-left corner (filling the window, or under a
// menu bar). Anything that moves it off that corner, scales, turns, fades, clips or layers
// it keeps the view's own framebuffer (drawing straight through would paint over the rest
// of the window).
#include "services/player/desktop_hdr/video_window_cover.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

using namespace kx;

namespace {

struct CoverCase {
    const char* name;
    // Shapes the parent (filling the window) and the view (filling the parent) first.
    std::function<void(QQuickItem& parent, QQuickItem& view)> shape;
    bool straight;
};

class VideoWindowCoverTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(VideoWindowCoverTest, OnlyAViewAtTheWindowsBottomLeftCornerAsDrawnQualifies) {
    QQuickWindow window;
    window.resize(320, 180);
    QQuickItem parent(window.contentItem());
    parent.setSize(QSizeF(320, 180));
    QQuickItem view(&parent);
    view.setSize(QSizeF(320, 180));
    GetParam().shape(parent, view);
    EXPECT_EQ(drawsStraightIntoWindow(view), GetParam().straight);
}

void setLayer(QQuickItem& item) {
    QObject* layer = item.property("layer").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    layer->setProperty("enabled", true);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VideoWindowCoverTest,
    ::testing::Values(
        CoverCase{"fills", [](QQuickItem&, QQuickItem&) {}, true},
        CoverCase{"fractionalButOnThePixels", [](QQuickItem&, QQuickItem& v) { v.setX(0.2); }, true},
        CoverCase{"underAMenuBar",
                  [](QQuickItem&, QQuickItem& v) {
                      v.setY(40);
                      v.setHeight(140);
                  },
                  true},
        CoverCase{"narrowerAtTheLeft", [](QQuickItem&, QQuickItem& v) { v.setWidth(200); }, true},
        CoverCase{"aboveABottomBar", [](QQuickItem&, QQuickItem& v) { v.setHeight(140); }, false},
        CoverCase{"moved", [](QQuickItem&, QQuickItem& v) { v.setX(10); }, false},
        CoverCase{"parentSlidIn", [](QQuickItem& p, QQuickItem&) { p.setY(-40); }, false},
        CoverCase{"tallerThanTheWindow",
                  [](QQuickItem&, QQuickItem& v) {
                      v.setY(-20);
                      v.setHeight(200);
                  },
                  false},
        CoverCase{"scaledDown", [](QQuickItem& p, QQuickItem&) { p.setScale(0.5); }, false},
        CoverCase{"turnedHalfWay", [](QQuickItem&, QQuickItem& v) { v.setRotation(180); }, false},
        CoverCase{"fading", [](QQuickItem& p, QQuickItem&) { p.setOpacity(0.99); }, false},
        CoverCase{"hidden", [](QQuickItem& p, QQuickItem&) { p.setVisible(false); }, false},
        CoverCase{"clippedByASmallerParent",
                  [](QQuickItem& p, QQuickItem&) {
                      p.setWidth(100);
                      p.setClip(true);
                  },
                  false},
        CoverCase{"clipAroundTheWholeView", [](QQuickItem& p, QQuickItem&) { p.setClip(true); }, true},
        CoverCase{"inALayer", [](QQuickItem& p, QQuickItem&) { setLayer(p); }, false},
        CoverCase{"outOfTheWindow", [](QQuickItem&, QQuickItem& v) { v.setParentItem(nullptr); }, false}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace

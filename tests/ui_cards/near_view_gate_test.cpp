// KxNearViewGate: a part of a page far below the fold is not reached until a scroll
// brings it within half a window of view, and stays reached after; a part that is
// needed is reached at once wherever it stands. Parts that come near together and take
// long to build are reached over several frames, and a view test's settling waits for
// the last of them.
#include "snippet.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using kxtest::Snippet;

const QString kPage = QStringLiteral(
    "Flickable {\n"
    " objectName: 'list'; width: 800; height: 600; contentHeight: 4000\n"
    " KxNearViewGate { objectName: 'near'; y: 850; width: 800; height: 200 }\n"
    " KxNearViewGate { objectName: 'far'; y: 2000; width: 800; height: 200 }\n"
    " KxNearViewGate { objectName: 'needed'; y: 3000; width: 800; height: 200; needed: true }\n"
    " KxNearViewGate { objectName: 'later'; y: 3500; width: 800; height: 200 }\n"
    "}");

TEST(NearViewGate, FarPartWaitsForAScrollAndStaysReached) {
    Snippet view(kPage);
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* near = view.find(QStringLiteral("near"));
    QQuickItem* far = view.find(QStringLiteral("far"));
    ASSERT_TRUE(kxtest::runUntil([&] { return near->property("reached").toBool(); }));
    kxtest::runFor(200);
    EXPECT_FALSE(far->property("reached").toBool());
    EXPECT_TRUE(view.find(QStringLiteral("needed"))->property("reached").toBool());
    QQuickItem* later = view.find(QStringLiteral("later"));
    EXPECT_FALSE(later->property("reached").toBool());
    later->setProperty("needed", true);
    EXPECT_TRUE(later->property("reached").toBool()) << "at once, not at the next frame";
    later->setProperty("needed", false);
    EXPECT_TRUE(later->property("reached").toBool());

    QQuickItem* list = view.find(QStringLiteral("list"));
    list->setProperty("contentY", 1200);
    ASSERT_TRUE(kxtest::runUntil([&] { return far->property("reached").toBool(); }));
    list->setProperty("contentY", 0);
    kxtest::runFor(200);
    EXPECT_TRUE(far->property("reached").toBool());
}

// Ten parts in view, each taking 3 ms to build when reached: no frame builds more than
// the budget allows (a part starts only while less than 4 ms have gone), and all are
// built in the end.
const QString kCostlyParts = QStringLiteral(
    "Column {\n"
    " id: page\n"
    " property int frames: 0\n"
    " Connections { target: page.Window.window; function onAfterAnimating() { page.frames++ } }\n"
    " Repeater {\n"
    "  model: 10\n"
    "  KxNearViewGate {\n"
    "   objectName: 'part'\n"
    "   property int builtInFrame: -1\n"
    "   width: 800; height: 40\n"
    "   onReachedChanged: { builtInFrame = page.frames; const t = Date.now(); while (Date.now() - t < 3) {} }\n"
    "  }\n"
    " }\n"
    "}");

TEST(NearViewGate, CostlyPartsComingNearTogetherAreBuiltOverSeveralFrames) {
    Snippet view(kCostlyParts);
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    view.shot();  // settles
    QMap<int, int> perFrame;
    for (QQuickItem* part : view.all(QStringLiteral("part"))) {
        ASSERT_TRUE(part->property("reached").toBool());
        ++perFrame[part->property("builtInFrame").toInt()];
    }
    EXPECT_GE(perFrame.size(), 5);
    for (auto it = perFrame.begin(); it != perFrame.end(); ++it)
        EXPECT_LE(it.value(), 2) << "frame " << it.key();
}

}  // namespace

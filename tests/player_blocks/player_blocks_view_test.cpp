// The player's cards, a seek preview tile from the stand-in service's sprite and the
// cultivation badge, drawn offscreen: keys, texts and pictures.
#include "../player_session/session_fakes.h"
#include "devservice/preview_routes.h"
#include "features/player/nguoi_tu_luyen_item.h"
#include "services/player/tu_luyen_bar_state.h"
#include "services/player/up_next_controller.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "status_engine_fake.h"
#include "test_support.h"
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <QQuickItem>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Loads one sample QML scene offscreen and drives it from C++ through a fake clock, a fake status
// engine and key events, then reads items by object name, the drawn picture and the accessibility
// tree. SetUp writes the sprite, connects the badge to the engine and starts the countdown before
// the scene loads, so the cards have content from the first frame. Time moves only when a test
// advances the clock, and tests settle the scene before they check visibility or take a picture.
// Fixture members are new for each test, but the accessibility switch and the Motion singleton
// belong to the whole process.
class PlayerBlocksViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile sprite(folder.filePath(QStringLiteral("sprite.png")));
        ASSERT_TRUE(sprite.open(QIODevice::WriteOnly));
        sprite.write(devservice::devPreviewSprite(QStringLiteral("ep-1")));
        // Closing flushes the buffered bytes to disk; the scene opens the same path by URL and
        // would otherwise find the picture incomplete.
        sprite.close();
        badge.setSource(&engine);
        // The callback is empty, so these tests see only the countdown's state and text.
        upNext.start([] {}, QStringLiteral("Tập 2 · Bình minh"));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("PlayerBlocksSample.qml")),
                                 {{QStringLiteral("upNext"), QVariant::fromValue(&upNext)},
                                  {QStringLiteral("badge"), QVariant::fromValue(&badge)},
                                  {QStringLiteral("sprite"), QUrl::fromLocalFile(sprite.fileName())}}))
            << fixture.errors().toStdString();
    }

    // The name must belong to an item in the loaded scene, as the result of the search is used
    // directly.
    QString textOf(const char* name) { return fixture.find(QString::fromUtf8(name))->property("text").toString(); }

    // Declared first and so destroyed last: the directory with the sprite stays until the scene
    // that shows it is gone.
    QTemporaryDir folder;
    // The badge and the countdown share this clock, so one advance moves both. It has to stand
    // above them, because their initialisers copy the pointer.
    std::shared_ptr<kxtest::FakeSessionClock> clock = std::make_shared<kxtest::FakeSessionClock>();
    kxtest::StatusEngineFake engine;
    TuLuyenBarState badge{clock};
    UpNextController upNext{clock};
    // Declared last and so destroyed first, while the badge and the countdown, which the scene
    // holds as raw pointers, still exist.
    kxtest::QmlViewFixture fixture{QSize(560, 480)};
};

TEST_F(PlayerBlocksViewTest, DrawsTheCardsPreviewAndIdleBadge) {
    ASSERT_TRUE(fixture.find(QStringLiteral("up-next-card")));
    EXPECT_TRUE(fixture.find(QStringLiteral("up-next-card"))->isVisible());
    ASSERT_TRUE(fixture.find(QStringLiteral("resume-notice")));
    ASSERT_TRUE(fixture.find(QStringLiteral("gesture-level-volume")));
    ASSERT_TRUE(fixture.find(QStringLiteral("gesture-level-brightness")));
    ASSERT_TRUE(fixture.find(QStringLiteral("seek-preview")));
    EXPECT_EQ(textOf("tu-luyen-session-counter"), QStringLiteral("0s/60s"));
    EXPECT_FALSE(fixture.find(QStringLiteral("tu-luyen-plus-one"))->isVisible());

    // Only the tile is decoded.
    QQuickItem* image = fixture.find(QStringLiteral("seek-preview-image"));
    // Status 1 is Image.Ready. The picture may still be loading when the scene is up, so the test
    // waits before it reads the size.
    ASSERT_TRUE(kxtest::runUntil([image] { return image->property("status").toInt() == 1; }));
    EXPECT_EQ(image->property("sourceSize").toSize(), QSize(160, 90));
    EXPECT_DOUBLE_EQ(fixture.find(QStringLiteral("seek-preview"))->height(), 108);

    fixture.settle();
    const QImage shot = fixture.shot();
    fixture.grab(QStringLiteral("player-blocks-idle.png"));
    // The full level pill's bar is gold at its right end; the empty one shows none.
    QList<double> fills;
    // Two items share this object name, one in each level pill, so the whole item tree is walked
    // to collect both widths. It is a named std::function because the lambda has to call itself.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("gesture-level-fill"))
            fills.append(item->width());
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(fixture.root());
    // Sorting makes the checks independent of tree order: the empty bar comes first and the full
    // one, 140 wide, second.
    std::sort(fills.begin(), fills.end());
    ASSERT_EQ(fills.size(), 2);
    EXPECT_LT(fills[0], 1.0);
    EXPECT_DOUBLE_EQ(fills[1], 140);
    EXPECT_FALSE(shot.isNull());
}

TEST_F(PlayerBlocksViewTest, TheCardsKeysAndButtonsDriveTheCountdown) {
    QQuickItem* card = fixture.find(QStringLiteral("up-next-card"));
    // Keys sent to the view go to the item with active focus, so the card must have it before
    // Escape is sent.
    card->forceActiveFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&fixture.view(), &escape);
    // sendEvent returns after the key has been handled, so the countdown is already cancelled
    // here. The card's visibility is checked only after the scene has settled.
    EXPECT_FALSE(upNext.isPending());
    fixture.settle();
    EXPECT_FALSE(card->isVisible());
}

// A reader hears the countdown once, as the card shows, not at each second's tick: the
// card's line is its one alert, named with the next episode and the first second and
// never renamed while it counts; the seconds left are its description once they change.
// No other node repeats the line.
TEST_F(PlayerBlocksViewTest, TheUpNextCardIsToldOnceAsItShows) {
    QAccessible::setActive(true);
    QQuickItem* told = fixture.find(QStringLiteral("up-next-told"));
    ASSERT_TRUE(told);
    // Taken before the clock moves, so it holds the starting second; the loop compares the
    // unchanged name with it.
    const QString first = UpNextController::textFor(QStringLiteral("Tập 2 · Bình minh"), upNext.secondsLeft());
    EXPECT_EQ(told->property("text").toString(), first);
    EXPECT_EQ(kxtest::attached(told, "Accessible.name").toString(), first);
    EXPECT_EQ(kxtest::attached(told, "Accessible.role").toInt(), int(QAccessible::AlertMessage));
    // The description starts empty, since it would otherwise repeat the name word for word.
    EXPECT_EQ(kxtest::attached(told, "Accessible.description").toString(), QString());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    // Each node that says the line: its name, then its description.
    const auto holdingTheLine = [&] {
        QList<QStringList> found;
        for (QAccessibleInterface* node : kxtest::readableNodes(window)) {
            const QStringList said{node->text(QAccessible::Name), node->text(QAccessible::Description)};
            // Looks for the fixed words of the line and not for the full text, so a node with an
            // outdated second would be found as well.
            if (said[0].contains(QStringLiteral("Tập kế")) || said[1].contains(QStringLiteral("Tập kế")))
                found << said;
        }
        return found;
    };
    EXPECT_EQ(holdingTheLine(), QList<QStringList>{(QStringList{first, QString()})});
    // Two ticks show that the name stays while the description follows: after tick 1 one second is
    // gone, after tick 2 two are, and still a single node holds the line.
    for (int tick = 1; tick <= 2; ++tick) {
        clock->advance(1000);
        fixture.settle();
        EXPECT_EQ(upNext.secondsLeft(), UpNextController::countdownSeconds - tick);
        EXPECT_EQ(told->property("text").toString(), upNext.text());
        EXPECT_EQ(kxtest::attached(told, "Accessible.name").toString(), first);
        EXPECT_EQ(kxtest::attached(told, "Accessible.description").toString(), upNext.text());
        EXPECT_EQ(holdingTheLine(), QList<QStringList>{(QStringList{first, upNext.text()})});
    }
    for (QAccessibleInterface* node : kxtest::readableNodes(window))
        EXPECT_NE(node->text(QAccessible::Description), QStringLiteral("live")) << node->text(QAccessible::Name).toStdString();

    upNext.cancel();
    fixture.settle();
    EXPECT_FALSE(told->isVisible());
}

// A reader hears where playback resumes, without the separator drawn before "Xem từ
// đầu"; an episode with nothing to resume shows no notice and leaves none in the tree.
TEST_F(PlayerBlocksViewTest, TheResumeNoticeIsToldOnlyWithSomethingToResume) {
    QAccessible::setActive(true);
    fixture.settle();
    // The scene has a second notice with nothing to resume, beside the one at 12:34.
    QQuickItem* unwatched = fixture.find(QStringLiteral("resume-notice-unwatched"));
    ASSERT_TRUE(unwatched);
    EXPECT_FALSE(unwatched->isVisible());
    QStringList told;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node)
            return;
        // Matching the start of the name keeps any extra text in it, so a separator read aloud
        // would show up in the comparison below.
        if (node->text(QAccessible::Name).startsWith(QStringLiteral("Đang xem tiếp")))
            told << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&fixture.view()));
    EXPECT_EQ(told, QStringList{QStringLiteral("Đang xem tiếp từ 12:34")});
    // The switch is process-wide, so it is turned off again for the tests that follow.
    QAccessible::setActive(false);
}

TEST_F(PlayerBlocksViewTest, TheBadgeFlashesAGainAndItsFigureMovesOnlyWhilePlaying) {
    auto* figure = qobject_cast<NguoiTuLuyenItem*>(fixture.find(QStringLiteral("tu-luyen-nguoi")));
    // The cast gives null for a missing item and for one of another type, so this covers both.
    ASSERT_TRUE(figure);
    EXPECT_FALSE(figure->isAnimating());
    engine.setState(PlayerState::playing);
    EXPECT_TRUE(figure->isAnimating());
    // The figure needs both a playing engine and animations allowed. The setting lives in a
    // singleton, so turning it back on below also restores it for later tests.
    Motion::instance()->setAnimationsOff(true);
    EXPECT_FALSE(figure->isAnimating());
    Motion::instance()->setAnimationsOff(false);
    EXPECT_TRUE(figure->isAnimating());

    // With the engine playing since above, 60 seconds complete one session: the counter returns to
    // 0s and shows the +1.
    clock->advance(60'000);
    EXPECT_EQ(textOf("tu-luyen-session-counter"), QStringLiteral("+1 · 0s/60s"));
    EXPECT_TRUE(fixture.find(QStringLiteral("tu-luyen-plus-one"))->isVisible());
    // Pausing stops the figure but does not take part in the count; the picture below is then
    // taken with the figure at rest.
    engine.setState(PlayerState::paused);
    EXPECT_FALSE(figure->isAnimating());
    fixture.settle();
    fixture.grab(QStringLiteral("player-blocks-flashing.png"));
}

}  // namespace

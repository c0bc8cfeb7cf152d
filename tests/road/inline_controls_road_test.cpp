// The inline player's bar buttons in the whole app on the desktop title page: a tap on
// the playing video brings the controls back, and a press on the subtitle button or the
// full-screen button then does only what it says, also after the mouse has rested on it
// for longer than the controls' hide delay. The episode plays on from where it was; it
// does not jump to its end nor start the next episode's countdown.
#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "shared_player_road.h"

#include <QElapsedTimer>
#include <QPointer>

namespace {

using kxtest::runFor;
using kxtest::runUntil;
using kxtest::visibleInWindow;
using roadtest::SharedPlayerRoad;

class InlineControlsRoad : public SharedPlayerRoad {
protected:
    // Home's hero opens its title; the title's watch button plays it in place.
    void playInline() {
        QQuickItem* hero = waitForNamed(QStringLiteral("Chi tiết và tải về"));
        ASSERT_NE(hero, nullptr) << "route " << route().toStdString();
        click(hero);
        ASSERT_TRUE(runUntil([&] { return route().startsWith(QStringLiteral("/phim/")); }, 20000)) << route().toStdString();
        ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("home-hero-detail")); }, 20000));
        QQuickItem* watch = watchButton();
        ASSERT_NE(watch, nullptr) << "route " << route().toStdString();
        click(watch);
        ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 20000)) << placement().toStdString();
        ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
        ASSERT_TRUE(runUntil([&] { return shownEngine() != nullptr; }));
    }

    // Waits for the controls to hide while playing, then taps the video (clear of the
    // play button in its middle) to bring them back.
    void tapVideoForControls() {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(runUntil([&] { return !state->property("controlsVisible").toBool(); }, 15000))
            << "the controls never hid while playing";
        QQuickItem* frame = visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
        ASSERT_NE(frame, nullptr);
        const QPoint at = frame->mapToScene(QPointF(frame->width() * 0.25, frame->height() * 0.3)).toPoint();
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(runUntil([&] { return state->property("controlsVisible").toBool(); }))
            << "a tap on the video did not show the controls";
        runFor(300);
    }
};

TEST_F(InlineControlsRoad, ABarButtonAfterATapOnTheVideoKeepsThePlaceOfTheEpisode) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    playInline();
    ASSERT_FALSE(HasFatalFailure());
    QPointer<kx::DesktopPlayerEngine> engine = shownEngine();
    ASSERT_TRUE(runUntil([&] { return engine && engine->status().positionSec >= 3.5; }, 20000));
    ASSERT_TRUE(engine->status().hasSubtitles);
    ASSERT_GT(engine->status().durationSec, 15);

    // The episode has an intro mark, past the end of this short clip: no offer to skip it
    // stands anywhere the bar buttons are.
    ASSERT_TRUE(engine->status().request);
    ASSERT_GT(engine->status().request->skipIntroSec, engine->status().positionSec + 20);
    struct Case {
        const char* name;
        const char* button;
        int restMs;  // how long the mouse rests on the button before the click
    };
    const std::vector<Case> cases = {
        {"subtitles at once", "shared-inline-subtitles", 300},
        {"subtitles after a rest", "shared-inline-subtitles", 3500},
        {"full screen after a rest", "shared-inline-fullscreen", 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(engine.isNull());
        // Each case starts near the beginning of the 30-second episode: on a loaded machine
        // the cases before it may have played it almost to its end.
        kxtest::await(engine->seekTo(2));
        ASSERT_TRUE(runUntil([&] {
            return engine->status().state == kx::PlayerState::playing && engine->status().positionSec < 10;
        }, 20000));
        tapVideoForControls();
        ASSERT_FALSE(HasFatalFailure());
        QQuickItem* button = visibleInWindow(*window, QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        const kx::DesktopPlayerStatus before = engine->status();
        ASSERT_EQ(before.state, kx::PlayerState::playing);
        // The episode goes on in real time: under load the pauses below last longer.
        QElapsedTimer sinceBefore;
        sinceBefore.start();
        // The pointer travels from the video to the button and rests there, as a mouse does.
        QQuickItem* frame = visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
        const QPoint from = frame->mapToScene(QPointF(frame->width() * 0.25, frame->height() * 0.3)).toPoint();
        const QPoint target = kxtest::centreOf(button);
        for (int step = 0; step <= 10; ++step) {
            QTest::mouseMove(window.get(), from + (target - from) * step / 10);
            runFor(30);
        }
        runFor(c.restMs);
        kxtest::clickItem(window.get(), button);
        runFor(1500);

        const kx::DesktopPlayerStatus after = engine->status();
        QObject* upNextHost = frameState(QStringLiteral("shared-inline-frame"));
        EXPECT_NE(after.state, kx::PlayerState::ended) << "the press ended the episode";
        const double expected = before.positionSec + sinceBefore.elapsed() / 1000.0;
        EXPECT_NEAR(after.positionSec, expected, 2) << before.positionSec << " → " << after.positionSec;
        EXPECT_FALSE(upNextHost && upNextHost->property("upNextPending").toBool())
            << "the press started the next episode's countdown";
        if (QString::fromLatin1(c.button) == QStringLiteral("shared-inline-subtitles")) {
            EXPECT_NE(after.subtitlesEnabled, before.subtitlesEnabled);
            EXPECT_EQ(placement(), QStringLiteral("inline"));
        } else {
            EXPECT_EQ(placement(), QStringLiteral("fullscreen"));
            // The full-screen player's countdown would show over the whole window.
            EXPECT_EQ(visibleInWindow(*window, [](QQuickItem* item) {
                          return item->objectName().startsWith(QStringLiteral("up-next"));
                      }),
                      nullptr);
        }
        // Off the bar again, so that the controls can hide before the next case.
        QTest::mouseMove(window.get(), from);
        shot(QStringLiteral("inline-controls-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
             QStringLiteral(".png"));
    }
}

}  // namespace

// The desktop player screen over a scripted engine and a hand-driven clock: its rules,
// keys (sent to the offscreen window), timers, subtitle shortcuts, buffer wait, exit and
// what the view shows.
#include "../player_session/session_fakes.h"
#include "core/netquality/net_advice.h"
#include "control_geometry.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/network_info_providers.h"
#include "core/layout/form_factor.h"
#include "core/player/subtitle_style_controller.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "services/player/up_next_controller.h"
#include "services/player/win_player_layout.h"
#include "services/player/win_player_remote.h"
#include "services/player/win_player_screen.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"
#include "win_player_fakes.h"

#include <functional>
#include <gtest/gtest.h>

#include <QSet>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kx;

namespace {

// ---------------------------------------------------------------- rules

struct OffsetLabelCase {
    // Seconds, positive or negative. A positive value is written with a plus sign, a negative one
    // with the true minus sign (U+2212) instead of a hyphen, and zero with no sign.
    double offset;
    // The full text expected, with a decimal comma, at least one decimal and a second one where
    // the value needs it: 1 reads "+1,0" and 0.25 reads "+0,25".
    QString label;
};

// The key passed in selects which property of the style the label describes: a bracket key reads
// the time offset, the equals key the font size. The label shows the value the style already
// holds, so the same key covers each row of the table.
TEST(WinPlayerRules, OffsetLabelsUseTheMinusSignAndDecimalCommas) {
    const OffsetLabelCase cases[] = {
        {0.3, QStringLiteral("Lệch phụ đề +0,3 giây")},   {0.25, QStringLiteral("Lệch phụ đề +0,25 giây")},
        {0, QStringLiteral("Lệch phụ đề 0,0 giây")},      {-0.1, QStringLiteral("Lệch phụ đề −0,1 giây")},
        {1, QStringLiteral("Lệch phụ đề +1,0 giây")},     {-0.05, QStringLiteral("Lệch phụ đề −0,05 giây")},
    };
    for (const auto& c : cases) {
        SubtitleStyle style;
        style.timeOffsetSec = c.offset;
        // Streaming the offset names the failing row, since a mismatch would otherwise show two
        // long strings and no input.
        EXPECT_EQ(subtitleShortcutLabel(Qt::Key_BracketRight, style), c.label) << c.offset;
    }
    SubtitleStyle big;
    // The size is a whole number here, so its label carries no decimal part, unlike the offset
    // labels above.
    big.fontSize = 100;
    EXPECT_EQ(subtitleShortcutLabel(Qt::Key_Equal, big), QStringLiteral("Cỡ chữ 100"));
}

// These are pure functions without a screen or an engine. An empty optional means the key has no
// action in that situation, while a returned value equal to the old one means the key acted but
// was held at a limit.
TEST(WinPlayerRules, ShortcutsStepAndStopAtTheLimits) {
    SubtitleStyle style;
    style.timeOffsetSec = 1;
    // At the upper limit of 1 second the result is still a style, not an empty optional. The
    // screen relies on this to flash the current value when a key can go no further.
    EXPECT_DOUBLE_EQ(subtitleStyleForShortcut(style, Qt::Key_BracketRight)->timeOffsetSec, 1);
    // One step is a tenth of a second, so the left bracket takes a default offset of 0 to −0.1.
    EXPECT_DOUBLE_EQ(subtitleStyleForShortcut(SubtitleStyle(), Qt::Key_BracketLeft)->timeOffsetSec, -0.1);
    style.fontSize = 100;
    // Font size moves in steps of 2 and stops at 100: plus leaves 100 as it is, and minus on the
    // next line gives 98.
    EXPECT_DOUBLE_EQ(subtitleStyleForShortcut(style, Qt::Key_Plus)->fontSize, 100);
    EXPECT_DOUBLE_EQ(subtitleStyleForShortcut(style, Qt::Key_Minus)->fontSize, 98);
    // Q is no subtitle shortcut, so there is no style to save and the caller can leave the key
    // unhandled.
    EXPECT_FALSE(subtitleStyleForShortcut(style, Qt::Key_Q));

    // End aims one second before the end but never below zero: 0.8 − 1 is negative and becomes 0,
    // while 90 on the next line gives 89.
    EXPECT_EQ(seekTargetForKey(Qt::Key_End, 0.8), 0.0);
    EXPECT_EQ(seekTargetForKey(Qt::Key_End, 90), 89.0);
    // A duration of 0 means the length is not known yet, so there is no end to seek to and the
    // result is empty, not 0.
    EXPECT_FALSE(seekTargetForKey(Qt::Key_End, 0));
    EXPECT_EQ(seekDeltaForKey(Qt::Key_J, 15), -15.0);
    // Volume is clamped at both ends of 0 to 100: one step down from 3 stops at 0, and one step up
    // from 98 stops at 100 on the next line.
    EXPECT_DOUBLE_EQ(volumeAfterSteps(-1, 3), 0);
    EXPECT_DOUBLE_EQ(volumeAfterSteps(1, 98), 100);
}

// ---------------------------------------------------------------- the controls row

struct BarFitCase {
    // The width the whole controls row may fill. Zero stands for a row that has no layout yet and
    // must move nothing to the menu.
    double rowWidth;
    // The keys expected in the overflow menu, in the order of the bar and not in the order they
    // left it. The comparison is exact, so a change of order fails too.
    QStringList inMenu;
};

// Checks the fit at both sides of each interesting width. The expected lists at 996 and 995, and
// at 358 and 357, differ by one pixel of room, so a change to a gap, to a control width or to the
// leaving order shows up here.
TEST(WinPlayerBarFit, WhatHasNoRoomLeavesForTheMenuLeastNeededFirst) {
    // The widths the player's controls have; the left group and the right one sit 16 apart,
    // neighbours 10, and the menu button (36) comes once something has left.
    const QList<WinBarControl> controls{
        {QStringLiteral("play"), 38, true},          {QStringLiteral("seek-back"), 36, true},
        {QStringLiteral("seek-forward"), 36, true},  {QStringLiteral("volume"), 110, true},
        {QStringLiteral("quality"), 120, false},     {QStringLiteral("audio"), 180, false},
        {QStringLiteral("subtitles"), 40, false},    {QStringLiteral("subtitle-menu"), 90, false},
        {QStringLiteral("speed"), 84, false},        {QStringLiteral("episodes"), 40, false},
        {QStringLiteral("next"), 70, false},         {QStringLiteral("fullscreen"), 36, false},
    };
    // Left group: 38 + 36 + 36 + 110 plus three gaps of 10 is 250. Right group: 660 of controls
    // plus seven gaps is 730. With the 16 between the groups the line is 996 wide, which is why
    // 996 fits and 995 does not.
    ASSERT_DOUBLE_EQ(winBarLineWidth(controls, false, 36), 996);
    const BarFitCase cases[] = {
        {0, {}},  // not laid out yet
        {1248, {}},
        {996, {}},
        {995, {QStringLiteral("quality")}},
        // A phone-wide window (390 less the bar's margins): the bar keeps play, the seek
        // buttons, the episode list, the next episode and fullscreen; the menu lists the
        // rest in bar order, the volume first.
        {358,
         {QStringLiteral("volume"), QStringLiteral("quality"), QStringLiteral("audio"), QStringLiteral("subtitles"),
          QStringLiteral("subtitle-menu"), QStringLiteral("speed")}},
        {357,
         {QStringLiteral("volume"), QStringLiteral("quality"), QStringLiteral("audio"), QStringLiteral("subtitles"),
          QStringLiteral("subtitle-menu"), QStringLiteral("speed"), QStringLiteral("episodes")}},
        {200,
         {QStringLiteral("seek-back"), QStringLiteral("seek-forward"), QStringLiteral("volume"), QStringLiteral("quality"),
          QStringLiteral("audio"), QStringLiteral("subtitles"), QStringLiteral("subtitle-menu"), QStringLiteral("speed"),
          QStringLiteral("episodes"), QStringLiteral("next")}},
        // Nothing fits: play/pause stays, with the menu button.
        {50,
         {QStringLiteral("seek-back"), QStringLiteral("seek-forward"), QStringLiteral("volume"), QStringLiteral("quality"),
          QStringLiteral("audio"), QStringLiteral("subtitles"), QStringLiteral("subtitle-menu"), QStringLiteral("speed"),
          QStringLiteral("episodes"), QStringLiteral("next"), QStringLiteral("fullscreen")}},
    };
    // At 358 the fit is exact: play and the two seek buttons take 130, then 16, then episodes,
    // next, fullscreen and the menu button take 212. One pixel less sends the episode list to the
    // menu and leaves a line of 308.
    for (const BarFitCase& c : cases) {
        SCOPED_TRACE(c.rowWidth);
        // The last argument is the menu button's width. It takes room only once a control has
        // left, so the first control to go must free more than the button costs.
        const WinBarFit fit = fitWinPlayerBar(controls, c.rowWidth, 36);
        EXPECT_EQ(fit.inMenu, c.inMenu);
        // Together with the exact menu list, the sum of sizes shows that no control is lost
        // between the bar and the menu or placed in both.
        EXPECT_EQ(fit.inBar.size() + fit.inMenu.size(), controls.size());
        // Play is checked apart from the lists because it must stay in the bar even at widths too
        // small to hold it.
        EXPECT_TRUE(fit.inBar.contains(QStringLiteral("play")));
        // Play (38), the group gap (16) and the menu button (36) add up to 90, the narrowest line
        // there can be once controls have left. Below that the row cannot fit, so the width check
        // would fail for the case of 50. The unlaid row of 0 is skipped as well.
        if (c.rowWidth > 90) {
            QList<WinBarControl> kept;
            // The kept controls are rebuilt from the full list so that they hold their widths and
            // groups in bar order, which the width function needs; the fit result holds keys only.
            for (const WinBarControl& control : controls) {
                if (fit.inBar.contains(control.key))
                    kept.append(control);
            }
            // The menu button is counted only when something is in the menu, the same rule the fit
            // itself must follow. Measuring without it would accept a line that is 46 too wide.
            EXPECT_LE(winBarLineWidth(kept, !fit.inMenu.isEmpty(), 36), c.rowWidth);
        }
    }

    // Absent controls take no room: without the quality and audio selects all fits at 995.
    QList<WinBarControl> fewer = controls;
    // Dropping these two frees 300 of width and two gaps, so the line shrinks from 996 to 676.
    fewer.removeIf([](const WinBarControl& control) {
        return control.key == QLatin1String("quality") || control.key == QLatin1String("audio");
    });
    EXPECT_TRUE(fitWinPlayerBar(fewer, 995, 36).inMenu.isEmpty());
}

struct NoticeTopCase {
    // With the controls hidden the notice sits at 16 whatever the width is, because there is no
    // top bar to clear.
    bool controlsShown;
    // Whether the cultivation bar is present. Without it the notice keeps its place under the top
    // bar even in a narrow window.
    bool badgeShown;
    // The window's width, with 0 for a view without a layout; that case takes the wide placement
    // of 84, not the stacked one.
    double width;
    // The distance expected from the top edge: 16 alone, 84 below the top bar, 190 below the
    // cultivation bar as well.
    double top;
};

// The notice and the cultivation bar take 400 together and need 60 more around them. At 460 they
// still share a line and the notice stays at 84; at 459 it drops to 190.
TEST(WinPlayerBarFit, TheResumeNoticeGoesUnderTheCultivationBarWhenTheyCannotSitSideBySide) {
    // A notice 300 wide, a cultivation bar 100 × 110: side by side they need 460.
    const NoticeTopCase cases[] = {
        {false, true, 390, 16}, {true, true, 1280, 84}, {true, true, 460, 84}, {true, true, 459, 190},
        {true, true, 390, 190}, {true, false, 390, 84}, {true, true, 0, 84},
    };
    for (const NoticeTopCase& c : cases) {
        SCOPED_TRACE(c.width);
        // The three fixed arguments are the notice's width, then the cultivation bar's width and
        // height.
        EXPECT_DOUBLE_EQ(winResumeNoticeTop(c.controlsShown, c.badgeShown, c.width, 300, 100, 110), c.top);
    }
}

// ---------------------------------------------------------------- the screen

class WinPlayerScreenTest : public ::testing::Test {
protected:
    // Builds the shared state but no screen, so a test can still change the request, the arguments
    // or the engine's status before it calls show(). Overrides have to be in place before this
    // runs, since the scope takes them here.
    void SetUp() override {
        // Qt's test mode moves the standard locations to test folders, so settings written during
        // a test do not touch the user's own.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        // The database goes to this test's temporary folder, so no test sees subtitle styles or
        // other data saved by another one.
        moreOverrides.push_back(databaseFoldersProvider.overrideWithValue(folders));
        // The list is moved into the scope and the device kind is read at this point. Adding an
        // override or changing the kind later has no effect, which is why derived fixtures do it
        // in their constructor or before calling this method.
        scope = std::make_unique<kxtest::DeviceScope>(deviceKind, false, std::move(moreOverrides));
        // The lift follows the bars; the tests of it read it apart from the other calls.
        engine.liftsInCalls = false;
        request.movieId = QStringLiteral("m1");
        request.episodeId = QStringLiteral("e1");
        request.url = QStringLiteral("https://media.example/m1/e1.m3u8");
        request.kind = SourceKind::hls;
        request.title = QStringLiteral("Phàm Nhân");
        request.episodeTitle = QStringLiteral("Tập 1");
        // The starting point many expected numbers build on: paused at position 0, 100 seconds
        // long, volume 80. One volume step up therefore gives 85, and position 5 gives a played
        // fraction of 0.05.
        DesktopPlayerStatus start;
        start.request = request;
        start.state = PlayerState::paused;
        start.durationSec = 100;
        start.volume = 80;
        engine.setStatus(start);
        // Forty episodes, e1 to e40, are enough to make the episode list scroll. A test sees them
        // only if it passes them in its arguments.
        for (int i = 1; i <= 40; ++i)
            episodes.append(PlayerEpisodeItem{QStringLiteral("e%1").arg(i), QStringLiteral("Tập %1").arg(i)});
    }

    // The order matters: the QML view holds a plain pointer to the screen, and the screen holds
    // one to the scope's container, so each is destroyed before what it points to.
    void TearDown() override {
        fixture.reset();
        screen.reset();
        scope.reset();
    }

    // The smallest set of arguments that works: no episodes, no variants, no next episode and no
    // adjustable subtitles. The request is copied as it stands at the call, so a test that changes
    // it later must also script it into the engine.
    WinPlayerScreenArgs baseArgs() {
        WinPlayerScreenArgs args;
        args.request = request;
        args.engine = &engine;
        args.clock = clock;
        args.fullscreen = fullscreen;
        args.container = &scope->container();
        // Asked afresh through the lambda each time, so a test can put another route on top of a
        // screen that is already showing by flipping the flag.
        args.routeOnTop = [this] { return onTop; };
        args.sourceLabel = QStringLiteral("NAS (trực tiếp)");
        args.onExit = [this] { ++exits; };
        return args;
    }

    // Replaces the view and the screen, so a test may call it several times. The engine, the clock
    // and the scope carry over from one call to the next, along with what the engine has recorded
    // and what the clock has counted.
    void show(WinPlayerScreenArgs args, QSize size = QSize(1280, 720),
              const QString& sample = QStringLiteral("WinPlayerSample.qml")) {
        // The old view must go before the next line replaces the screen it is bound to.
        fixture.reset();
        // The new screen is built before the old one is destroyed, as the assignment releases the
        // old object last, so for a moment both exist on the same engine.
        screen = std::make_unique<WinPlayerScreen>(std::move(args));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        // A failed assertion here leaves only this helper, not the test that called it. The QML
        // file is looked up beside this source file, and the load errors are printed with the
        // failure.
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, sample),
                                  {{QStringLiteral("screen"), QVariant::fromValue(screen.get())}}))
            << fixture->errors().toStdString();
        fixture->settle();
    }

    // Sends the key to the window, so the item with the focus sees it first, as with a real
    // keyboard. Use this for tests that depend on the focus.
    void key(int k, bool repeat = false) { kxtest::pressKey(&fixture->view(), k, Qt::NoModifier, repeat); }
    // Gives the key straight to the screen, past the view and its focus, and returns whether the
    // screen took it. A key sent through the window would not give that answer.
    bool handled(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        return screen->handleKey(press);
    }
    // Changes the state alone: a scripted change carries just the fields named in it, and the rest
    // of the status keeps its values.
    void setState(PlayerState state) { engine.script({.state = state}); }
    // Gives null when no item has that name, which some tests use to check that a part is not
    // created at all.
    QQuickItem* item(const char* name) { return fixture->find(QString::fromUtf8(name)); }
    // False both for an item that does not exist and for one that is hidden. A visible item inside
    // a hidden parent counts as hidden too, because Qt reports the effective visibility.
    bool shown(const char* name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // The item must exist; a test that is not sure of it checks shown() or item() first.
    QString textOf(const char* name) { return item(name)->property("text").toString(); }

    std::vector<Override> moreOverrides;  // set before SetUp
    DeviceKind deviceKind = DeviceKind::desktop;  // set before SetUp
    std::unique_ptr<kxtest::DeviceScope> scope;
    // Time stands still until a test advances it, in milliseconds. Hiding, flashes and waits can
    // so be checked to the last millisecond without real waiting.
    std::shared_ptr<kxtest::FakeSessionClock> clock = std::make_shared<kxtest::FakeSessionClock>();
    std::shared_ptr<kxtest::RecordingFullscreen> fullscreen = std::make_shared<kxtest::RecordingFullscreen>();
    // Declared before the screen, which keeps a plain pointer to it, so it is destroyed after the
    // screen. It records calls as text, and a call does not change the status: the test must
    // script the outcome itself.
    kxtest::ScriptedPlayerEngine engine;
    PlaybackRequest request;
    QList<PlayerEpisodeItem> episodes;
    // Read by the screen through routeOnTop. False stands for another page lying over the player.
    bool onTop = true;
    // Counts calls of onExit. Leaving is finished through the event loop, so tests wait for this
    // number instead of reading it right after the key.
    int exits = 0;
    std::unique_ptr<WinPlayerScreen> screen;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;

private:
    // The folder is deleted with this object. TearDown() has released the scope by then, so the
    // database is no longer in use when its files go.
    QTemporaryDir m_tmp;
};

// A held arrow goes on seeking, so one press and two repeats give three seeks. A held Space must
// not, because repeats would flip between play and pause.
TEST_F(WinPlayerScreenTest, HeldKeysRepeatOnlyWhereTheTableSays) {
    show(baseArgs());
    key(Qt::Key_Right);
    key(Qt::Key_Right, true);
    key(Qt::Key_Right, true);
    key(Qt::Key_Space);
    key(Qt::Key_Space, true);
    key(Qt::Key_Space, true);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("seekBy:10"), QStringLiteral("seekBy:10"),
                                         QStringLiteral("seekBy:10"), QStringLiteral("playOrPause")}));

    // Modifiers are not looked at.
    engine.calls.clear();
    // Control with the arrow acts as the arrow alone, so the expected call is the plain seek of
    // ten seconds back.
    kxtest::pressKey(&fixture->view(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("seekBy:-10")}));

    // Not on top: nothing.
    engine.calls.clear();
    onTop = false;
    // The key still reaches the window, but the screen must leave it alone while another route
    // covers it, or a key meant for that page would also pause the film.
    key(Qt::Key_Space);
    EXPECT_TRUE(engine.calls.isEmpty());
}

// A key with nothing to act on must come back as not handled, so that it stays free for others.
// The test covers End without a duration, P on the first episode, and N without a next-episode
// handler.
TEST_F(WinPlayerScreenTest, EndNeedsADurationAndPNeedsAnEarlierEpisode) {
    WinPlayerScreenArgs args = baseArgs();
    args.episodes = episodes;
    args.currentEpisodeId = QStringLiteral("e1");
    QStringList played;
    args.onEpisode = [&played](const QString& id) { played.append(id); };
    show(args);

    // The length is shorter than the one second End leaves before the end, so the seek goes to 0
    // and not to a negative time.
    engine.script({.durationSec = 0.8});
    key(Qt::Key_End);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("seekTo:0")}));
    engine.script({.durationSec = 0});
    EXPECT_FALSE(handled(Qt::Key_End));
    // The current episode e1 is the first of the list, so there is nothing earlier to go to.
    EXPECT_FALSE(handled(Qt::Key_P));
    // The list does hold later episodes, but these arguments pass no onNext, so N has nothing to
    // call.
    EXPECT_FALSE(handled(Qt::Key_N));
    // None of the refused keys may have reached the episode callback on the way.
    EXPECT_TRUE(played.isEmpty());
    EXPECT_FALSE(handled(Qt::Key_Q));
    // Key-up events are never handled.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(screen->handleKey(release));
}

// Each Escape closes one thing. The rest of the test counts the subtitle panel's close callback,
// which has to run on each closing whether a key or another panel caused it.
TEST_F(WinPlayerScreenTest, EscapeClosesTheEpisodePanelBeforeTheSubtitlePanel) {
    WinPlayerScreenArgs args = baseArgs();
    args.episodes = episodes;
    args.currentEpisodeId = QStringLiteral("e3");
    args.onEpisode = [](const QString&) {};
    args.subtitleAdjustable = true;
    int closes = 0;
    args.onSubtitlePanelClosed = [&closes] { ++closes; };
    show(args);
    screen->toggleSubPanel();
    // Opening the episode panel closes the subtitle panel; open it again on top.
    screen->openEpisodePanel(720);
    // Opening the episode panel has run the close callback once, so an owner that applies the
    // style at that moment does not miss it.
    EXPECT_EQ(closes, 1);
    // The rule works one way only: opening the subtitle panel leaves the episode panel open, which
    // is how both come to be open at once.
    screen->toggleSubPanel();
    ASSERT_TRUE(screen->episodePanelOpen() && screen->subtitlePanelOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->episodePanelOpen());
    EXPECT_TRUE(screen->subtitlePanelOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->subtitlePanelOpen());
    // The first closing came from the episode panel and the second from Escape.
    EXPECT_EQ(closes, 2);
    // Nothing open, not fullscreen: not handled.
    EXPECT_FALSE(handled(Qt::Key_Escape));
    // With the panels gone, Escape has fullscreen as its next target. The handler is asked once to
    // enter and once to leave.
    key(Qt::Key_F);
    EXPECT_TRUE(screen->fullscreenOn());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->fullscreenOn());
    EXPECT_EQ(fullscreen->calls, QStringList({QStringLiteral("enter"), QStringLiteral("exit")}));
}

// With escapeLeaves set, the same key works through three stages: the panel, then fullscreen, then
// the page. One press must never take two of them.
TEST_F(WinPlayerScreenTest, APageThatEscapeLeavesClosesWhatIsOpenFirstThenLeaves) {
    WinPlayerScreenArgs args = baseArgs();
    args.escapeLeaves = true;
    args.subtitleAdjustable = true;
    show(args);
    screen->toggleSubPanel();
    key(Qt::Key_F);
    ASSERT_TRUE(screen->subtitlePanelOpen() && screen->fullscreenOn());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->subtitlePanelOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->fullscreenOn());
    // Leaving runs through the event loop, so a wrong exit would not show at once. The short wait
    // gives it time to appear before the count is checked.
    kxtest::runFor(20);
    EXPECT_EQ(exits, 0);
    key(Qt::Key_Escape);
    // The lambda is polled while events are processed, since onExit comes only after the
    // asynchronous part of leaving is done.
    EXPECT_TRUE(kxtest::runUntil([this] { return exits == 1; }));
    // A held key leaves once.
    key(Qt::Key_Escape, true);
    kxtest::runFor(20);
    EXPECT_EQ(exits, 1);
}

// Once onMinimize is set, Escape goes to it at once and skips the usual order of closing panels
// first. Fullscreen has to end on the way, because the small copy cannot stay fullscreen.
TEST_F(WinPlayerScreenTest, TheSharedCopyMinimisesOnEscapeEvenWithTheNetworkPanelOpen) {
    WinPlayerScreenArgs args = baseArgs();
    int minimised = 0;
    args.onMinimize = [&minimised] { ++minimised; };
    // The player enters fullscreen itself as it starts, so "enter" is recorded without any key,
    // and Escape adds the "exit".
    args.startFullscreen = true;
    show(args);
    screen->toggleNetworkPanel();
    ASSERT_TRUE(screen->networkPanelOpen());
    key(Qt::Key_Escape);
    EXPECT_EQ(minimised, 1);
    EXPECT_FALSE(screen->fullscreenOn());
    EXPECT_EQ(fullscreen->calls, QStringList({QStringLiteral("enter"), QStringLiteral("exit")}));
    // With a minimise handler the button's label names the way back to the film's page instead of
    // the usual fullscreen text.
    EXPECT_EQ(screen->fullscreenLabel(), QStringLiteral("Thu nhỏ về trang phim"));
}

// The card's key is taken before the code that treats a key as activity. If the order were the
// other way round, the bars would flash up just as the next episode starts.
TEST_F(WinPlayerScreenTest, EnterOnTheUpNextCardPlaysWithoutShowingTheControls) {
    UpNextController upNext(clock);
    int nexts = 0;
    WinPlayerScreenArgs args = baseArgs();
    args.upNext = &upNext;
    show(args);
    EXPECT_FALSE(handled(Qt::Key_Return));  // no card: not handled
    setState(PlayerState::playing);
    // Three seconds without activity while playing is the delay after which the controls hide.
    clock->advance(3000);
    ASSERT_FALSE(screen->controlsShown());
    // Puts the card up with the action to run on Enter and the title of the next episode. The
    // action must run once for one press.
    upNext.start([&nexts] { ++nexts; }, QStringLiteral("Tập 2"));
    key(Qt::Key_Return);
    EXPECT_EQ(nexts, 1);
    EXPECT_FALSE(screen->controlsShown());
}

// Muted counts as volume 0, so one step up gives 5 although the engine still reports 80. Starting
// from 80 would jump to 85 and be a loud surprise.
TEST_F(WinPlayerScreenTest, ArrowUpFromMuteUnmutesAtFive) {
    show(baseArgs());
    engine.script({.muted = true});
    key(Qt::Key_Up);
    // The mute goes off before the volume is set, and both calls are needed: the volume alone
    // would leave the player silent.
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("setMuted:off"), QStringLiteral("setVolume:5")}));
    EXPECT_DOUBLE_EQ(screen->volumeFlash(), 5);
    fixture->settle();
    EXPECT_TRUE(shown("volume-flash"));
    // The volume flash lasts 1200 ms on the screen's clock. After that the value is −1, which
    // means no flash, since 0 is a volume that can be shown.
    clock->advance(1200);
    EXPECT_DOUBLE_EQ(screen->volumeFlash(), -1);

    // A scroll with no vertical movement changes nothing but shows the controls.
    engine.calls.clear();
    setState(PlayerState::playing);
    clock->advance(3000);
    ASSERT_FALSE(screen->controlsShown());
    // A wheel event with no vertical part must not become a volume step, yet it counts as activity
    // and brings the controls back.
    screen->wheel(0);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(screen->controlsShown());
}

// The whole path of a shortcut: the key changes the stored style, the saved value is flashed, and
// one delayed call tells the owner to apply it. The delay starts again with each key, so a run of
// presses costs one re-apply.
TEST_F(WinPlayerScreenTest, SubtitleShortcutsFlashTheSavedValueAndReapplyOnce) {
    WinPlayerScreenArgs args = baseArgs();
    args.subtitleAdjustable = true;
    int applies = 0;
    // The same callback that reports the panel's closing also asks the owner to re-apply the style
    // after shortcuts, so counting it counts the re-applies.
    args.onSubtitlePanelClosed = [&applies] { ++applies; };
    show(args);
    ProviderContainer& container = scope->container();
    SubtitleStyle start = SubtitleStyle::defaults();
    start.timeOffsetSec = 1.0;
    // The style is read from storage asynchronously. Setting it before that has finished could be
    // overwritten by the loaded value.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(subtitleStyleProvider).isLoading(); }));
    kxtest::await(container.notifier(subtitleStyleProvider).set(start));

    key(Qt::Key_BracketRight);
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->flashText().isEmpty(); }));
    // The offset was already at its limit of 1.0, so nothing changes, but the flash still tells
    // the user which value is in force.
    EXPECT_EQ(screen->flashText(), QStringLiteral("Lệch phụ đề +1,0 giây"));
    fixture->settle();
    EXPECT_EQ(textOf("subtitle-shortcut-flash-text"), QStringLiteral("Lệch phụ đề +1,0 giây"));

    // Three in a row: each reads what the one before saved; one re-apply 800 ms after the last.
    kxtest::await(container.notifier(subtitleStyleProvider).set(SubtitleStyle::defaults()));
    key(Qt::Key_BracketLeft);
    key(Qt::Key_BracketLeft);
    key(Qt::Key_Equal);
    ASSERT_TRUE(kxtest::runUntil([&] { return screen->flashText().startsWith(QStringLiteral("Cỡ chữ")); }));
    const SubtitleStyle saved = currentSubtitleStyle(container.read(subtitleStyleProvider));
    // Two steps of −0.1 from 0. If the second key had read the style before the first was saved,
    // the result would be −0.1.
    EXPECT_DOUBLE_EQ(saved.timeOffsetSec, -0.2);
    // One step of 2 up from the default of 72. It also shows that the size change kept the offset
    // saved just before it.
    EXPECT_DOUBLE_EQ(saved.fontSize, 74);
    // The clock has not moved since the first shortcut, so that one has not been applied either
    // and falls into the same wait.
    EXPECT_EQ(applies, 0);
    // One millisecond short of the 800 nothing may happen, and the next one completes the wait.
    clock->advance(799);
    EXPECT_EQ(applies, 0);
    clock->advance(1);
    EXPECT_EQ(applies, 1);
    // Long enough to show that the wait does not repeat itself and that the flash has gone too.
    clock->advance(5000);
    EXPECT_EQ(applies, 1);
    EXPECT_TRUE(screen->flashText().isEmpty());

    // "[" from 0 shows the minus sign.
    kxtest::await(container.notifier(subtitleStyleProvider).set(SubtitleStyle::defaults()));
    key(Qt::Key_BracketLeft);
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->flashText().isEmpty(); }));
    EXPECT_EQ(screen->flashText(), QStringLiteral("Lệch phụ đề −0,1 giây"));

    // Closing the screen inside the wait re-applies at once, and only once.
    fixture.reset();
    screen.reset();
    // The change made 0 ms ago is still unapplied, so destroying the screen has to finish it now.
    // Without that the last shortcut would be saved but never shown.
    EXPECT_EQ(applies, 2);
    clock->advance(2000);
    // The pending timer must have been dropped with the screen, or it would call back into an
    // object that no longer exists.
    EXPECT_EQ(applies, 2);
}

TEST_F(WinPlayerScreenTest, SubtitleKeysNeedAnAdjustableStyle) {
    // An unset value and false are treated alike here: unless the owner has said the style can be
    // changed, the keys are not handled.
    for (std::optional<bool> adjustable : {std::optional<bool>(), std::optional<bool>(false)}) {
        WinPlayerScreenArgs args = baseArgs();
        args.subtitleAdjustable = adjustable;
        show(args);
        EXPECT_FALSE(handled(Qt::Key_BracketRight));
        EXPECT_FALSE(handled(Qt::Key_Minus));
    }
}

// Walks through the conditions that hold the controls up one after the other: paused, a panel
// open, another route on top, a drop-down's list open. Each is lifted again, so the end of a
// condition is tested along with its start.
TEST_F(WinPlayerScreenTest, ControlsHideOnlyWhilePlayingWithNoPanelOpen) {
    show(baseArgs());
    // The full delay passes while paused; the controls must stay, because a paused picture has
    // nothing to clear the way for.
    clock->advance(3000);
    EXPECT_TRUE(screen->controlsShown()) << "paused";

    setState(PlayerState::playing);
    screen->toggleNetworkPanel();
    clock->advance(3000);
    EXPECT_TRUE(screen->controlsShown()) << "network panel open";
    screen->toggleNetworkPanel();

    // Another route on top: the hide waits for it to go.
    onTop = false;
    clock->advance(3000);
    EXPECT_TRUE(screen->controlsShown());
    // A second full wait under the other route checks that the hide is put off again and again,
    // not just once.
    clock->advance(3000);
    EXPECT_TRUE(screen->controlsShown());
    onTop = true;
    // The hide was only postponed, so it still comes after the route has gone, without needing any
    // new activity to start it.
    clock->advance(3000);
    EXPECT_FALSE(screen->controlsShown());
    fixture->settle();
    // The bar slides out over the top edge instead of vanishing in place, so a negative position
    // is the sign of a finished hide.
    EXPECT_LT(item("top-bar")->y(), 0);

    // Pointer movement to a new place is activity; the same place is not.
    screen->pointerMoved(10, 10);
    EXPECT_TRUE(screen->controlsShown());
    clock->advance(3000);
    // Windows can report the pointer again without any movement, for instance when what lies under
    // it changes. If such an event counted as activity, the controls would come back as soon as
    // they had hidden.
    screen->pointerMoved(10, 10);
    EXPECT_FALSE(screen->controlsShown());

    // A drop-down's open list keeps them up while it plays; closed, the wait starts again.
    screen->poke();
    // The list is a popup object and not an item of the bar, so it is reached through the box's
    // "popup" property and opened by name.
    QObject* list = item("audio-select")->property("popup").value<QObject*>();
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "open"));
    fixture->settle();
    // Three times the delay, so a timer that fires again and again while the list is open is
    // covered too.
    clock->advance(9000);
    EXPECT_TRUE(screen->controlsShown()) << "a list open";
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "close"));
    fixture->settle();
    // If the old wait had run on under the open list, the controls would be gone by now. They need
    // a full three seconds from the closing.
    clock->advance(1000);
    EXPECT_TRUE(screen->controlsShown()) << "a fresh wait after the list closed";
    clock->advance(3000);
    EXPECT_FALSE(screen->controlsShown());
}

// A tap on the picture with the controls hidden: in the phone layout it brings them up
// and only a tap on the shown controls pauses; the desktop layout pauses at once.
TEST_F(WinPlayerScreenTest, APhoneTapShowsTheHiddenControlsBeforeItPauses) {
    show(baseArgs(), QSize(390, 844));
    // The layout comes in as the argument of videoTap(), so both cases can use the same narrow
    // window.
    for (const bool phone : {true, false}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        setState(PlayerState::playing);
        clock->advance(3000);
        ASSERT_FALSE(screen->controlsShown());
        engine.calls.clear();
        screen->videoTap(phone);
        EXPECT_TRUE(screen->controlsShown());
        // The phone's first tap must not reach the engine, while the desktop's must; the negated
        // flag states both expectations in one line.
        EXPECT_EQ(engine.calls.contains(QStringLiteral("playOrPause")), !phone) << engine.calls.join(' ').toStdString();
        if (!phone)
            continue;
        // The controls are up now, so the same tap changes its meaning and pauses.
        screen->videoTap(phone);
        EXPECT_TRUE(engine.calls.contains(QStringLiteral("playOrPause"))) << "the controls were up";
    }
}

// Bars that have slid out keep their state but ask the window for no frames: while the
// picture plays each frame of the window redraws it, so a hidden seek bar following the
// position or the cultivation figure's ticks would each add frames nobody sees.
TEST_F(WinPlayerScreenTest, BarsSlidOutOfViewDrawNoFramesWhileItPlays) {
    show(baseArgs());
    setState(PlayerState::playing);
    // Both parts have to be visible first, or the later check that they are out of view would pass
    // without proving anything.
    ASSERT_TRUE(shown("tu-luyen-nguoi"));
    ASSERT_TRUE(shown("seek-bar"));
    clock->advance(3000);
    ASSERT_FALSE(screen->controlsShown());
    // controlsShown() turns false as soon as the hide begins, while the slide still runs in real
    // time. Counting may start only when the items are really hidden, or the frames of the slide
    // would be counted.
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("seek-bar") && !shown("tu-luyen-nguoi"); }));
    fixture->settle();

    int frames = 0;
    // frameSwapped is sent once for each frame the window has presented, so it counts real redraws
    // and not requests for them.
    QObject::connect(&fixture->view(), &QQuickWindow::frameSwapped, &fixture->view(), [&frames] { ++frames; });
    // Four seconds of playing in steps of a fifth: the badge ticks and the position moves
    // at each step, the elapsed time's text once a second.
    for (int step = 1; step <= 20; ++step) {
        // The position runs from 10.2 to 14.0 in twenty steps, which gives the hidden seek bar
        // twenty chances to ask for a frame.
        engine.script({.positionSec = 10 + step * 0.2});
        clock->advance(200);
        fixture->settle();
    }
    // A bar that still followed the position would need about one frame a step, twenty in all. The
    // small allowance leaves room for a few that have other causes.
    EXPECT_LE(frames, 5) << "frames drawn for bars out of view";

    // Shown again, the bar shows where playing has got to.
    screen->pointerMoved(40, 40);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("seek-bar"); }));
    // The bar was not drawn while hidden, but it must catch up when shown: the last scripted
    // position is 14 of 100 seconds.
    EXPECT_NEAR(item("seek-bar")->property("played").toDouble(), 14.0 / 100, 1e-9);
    EXPECT_TRUE(shown("tu-luyen-nguoi"));
}

// The hide delay can run out while the film is still opening, when hiding is not allowed. The wait
// has to start again when playing begins, or no timer would be left to hide the controls.
TEST_F(WinPlayerScreenTest, AnEpisodeSlowerToStartThanTheHideDelayHidesTheControlsOnceItPlays) {
    show(baseArgs());
    // Each state lasts a whole delay, so the timer runs out twice before the film plays.
    for (const PlayerState state : {PlayerState::opening, PlayerState::buffering}) {
        setState(state);
        clock->advance(3000);
        EXPECT_TRUE(screen->controlsShown());
    }
    setState(PlayerState::playing);
    clock->advance(3000);
    EXPECT_FALSE(screen->controlsShown()) << "the controls stayed up once it played";
}

// Covers the three ways a wait can end: enough buffered, time run out, and the user playing on.
// The engine must be resumed once in the first two and not at all in the third, where it already
// plays.
TEST_F(WinPlayerScreenTest, BufferWaitEndsAtOneHundredTwentySeconds) {
    show(baseArgs());
    // Enough buffered.
    screen->startBufferWait();
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("pause")}));
    fixture->settle();
    EXPECT_TRUE(shown("buffer-wait"));
    // The text shows whole seconds, rounded and not cut off: 64.6 becomes 65.
    engine.script({.stats = PlayerStats{.bufferedSec = 64.6}});
    EXPECT_EQ(textOf("buffer-wait-text"), QStringLiteral("Đang đệm trước để xem mượt · 65/120 giây"));
    engine.script({.stats = PlayerStats{.bufferedSec = 120}});
    EXPECT_FALSE(screen->bufferWaiting());
    // The count is exact because new statistics keep coming and must not resume the player again.
    EXPECT_EQ(engine.calls.count(QStringLiteral("resume")), 1);

    // Time out.
    engine.calls.clear();
    // The buffer must fall below the target first, or the new wait would be over at once.
    engine.script({.stats = PlayerStats{.bufferedSec = 3}});
    screen->startBufferWait();
    // The limit is 120 seconds of waiting as well, apart from the 120 seconds of buffer. With just
    // 3 seconds buffered it is the time that ends this wait.
    clock->advance(119'999);
    EXPECT_TRUE(screen->bufferWaiting());
    clock->advance(1);
    EXPECT_FALSE(screen->bufferWaiting());
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("pause"), QStringLiteral("resume")}));

    // Play during the wait: it ends without a second resume.
    engine.calls.clear();
    screen->startBufferWait();
    setState(PlayerState::playing);
    EXPECT_FALSE(screen->bufferWaiting());
    // The first line lets the old time limit pass and the second ends a wait that is already over.
    // Neither may add a "resume", which could undo a pause made since.
    clock->advance(120'000);
    screen->endBufferWait();
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("pause")}));
}

// Leaving takes several steps: fullscreen, the engine, the owner. A second request before they are
// done must be dropped, or the engine would be closed twice and the owner would leave two pages.
TEST_F(WinPlayerScreenTest, ASecondBackDoesNothingWhileTheFirstExitRuns) {
    WinPlayerScreenArgs args = baseArgs();
    args.startFullscreen = true;
    show(args);
    kxtest::clickItem(&fixture->view(), item("back-button"));
    // Called right after the click, with no event processing in between that would let the first
    // exit finish.
    screen->exit();
    ASSERT_TRUE(kxtest::runUntil([&] { return exits > 0; }));
    // The wait gives a wrong second exit time to arrive before the count is checked.
    kxtest::runFor(20);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(engine.calls.count(QStringLiteral("close")), 1);
    EXPECT_EQ(fullscreen->calls, QStringList({QStringLiteral("enter"), QStringLiteral("exit")}));
}

// The notice belongs to a pair of engine and episode. It goes after six seconds or when used, and
// it must not return for that pair, while a new episode with a resume point gets its own.
TEST_F(WinPlayerScreenTest, ResumeNoticeOncePerEngineAndEpisode) {
    request.resumeSec = 300;
    engine.script({.request = request});
    show(baseArgs());
    EXPECT_EQ(screen->resumeSec(), 300);
    fixture->settle();
    // The notice stays for 6000 ms: it is still there at 5999 and gone one millisecond later.
    clock->advance(5999);
    EXPECT_EQ(screen->resumeSec(), 300);
    clock->advance(1);
    EXPECT_EQ(screen->resumeSec(), 0);
    // A position report makes the screen look at the status again. Episode e1 has had its notice,
    // so it stays away.
    engine.script({.positionSec = 301});
    EXPECT_EQ(screen->resumeSec(), 0);

    PlaybackRequest next = request;
    next.episodeId = QStringLiteral("e2");
    // Without a resume point the new episode starts at its beginning and there is nothing to tell.
    next.resumeSec = 0;
    engine.script({.request = next});
    EXPECT_EQ(screen->resumeSec(), 0);
    next.episodeId = QStringLiteral("e3");
    next.resumeSec = 42;
    engine.script({.request = next});
    EXPECT_EQ(screen->resumeSec(), 42);
    // Taking the offer has two effects: the notice goes at once, and the engine is asked to go to
    // 0, as the last check shows.
    screen->resumeFromStart();
    EXPECT_EQ(screen->resumeSec(), 0);
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("seekTo:0")));
}

// Two signals split the work: timeChanged for what moves with the position, changed for the rest.
// A tick that sent changed would make the whole view evaluate its bindings again many times a
// minute.
TEST_F(WinPlayerScreenTest, PositionTicksRebindOnlyTheTimeValues) {
    show(baseArgs());
    setState(PlayerState::playing);
    QSignalSpy changed(screen.get(), &WinPlayerScreen::changed);
    QSignalSpy ticked(screen.get(), &WinPlayerScreen::timeChanged);
    for (int i = 1; i <= 5; ++i)
        engine.script({.positionSec = double(i), .bufferedToSec = double(i + 10)});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ticked.count(), 5);
    // The last position, 5 of 100 seconds.
    EXPECT_DOUBLE_EQ(screen->playedFraction(), 0.05);
    // The opposite check: a change that is not about time must go out through the general signal,
    // and once.
    engine.script({.muted = true});
    EXPECT_EQ(changed.count(), 1);
}

// Loading follows the thumbnail track and not the status, so position reports must not start it
// again. An answer is used only if its track is still the current one.
TEST_F(WinPlayerScreenTest, ThumbnailsLoadOncePerTrackAndLateAnswersAreDropped) {
    // This loader keeps each request open until the test answers it by index, so answers can
    // arrive late on purpose.
    auto loader = std::make_shared<kxtest::HeldThumbnailLoader>();
    WinPlayerScreenArgs args = baseArgs();
    args.thumbnailLoader = loader;
    request.thumbnails = PlaybackThumbnails{QStringLiteral("https://media.example/a.jpg"),
                                            QStringLiteral("https://media.example/a.vtt")};
    engine.script({.request = request});
    show(args);
    engine.script({.positionSec = 3});
    engine.script({.positionSec = 4});
    // The file loaded is the .vtt with the cues; the picture's address is passed on with the cues.
    EXPECT_EQ(loader->loads, QStringList({QStringLiteral("https://media.example/a.vtt")}));

    PlaybackRequest other = request;
    other.thumbnails = PlaybackThumbnails{QStringLiteral("https://media.example/b.jpg"),
                                          QStringLiteral("https://media.example/b.vtt")};
    engine.script({.request = other});
    // Answers the first request after the track has moved on to b. Using it would show pictures of
    // the wrong episode while seeking.
    loader->answer(0, QStringLiteral("https://media.example/a.jpg"));
    kxtest::runFor(20);
    EXPECT_TRUE(screen->thumbnailCues().isEmpty());
    loader->answer(1, QStringLiteral("https://media.example/b.jpg"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->thumbnailCues().isEmpty(); }));
    EXPECT_EQ(screen->thumbnailCues().first().image, QStringLiteral("https://media.example/b.jpg"));
    // Two tracks, two loads: dropping the late answer must not make the screen ask again.
    EXPECT_EQ(loader->loads.size(), 2);
}

// Until statistics arrive there is no reading, so the network parts have nothing to show. One
// report is enough to fill it.
TEST_F(WinPlayerScreenTest, TheNetworkReadingComesFromNewStatistics) {
    show(baseArgs());
    setState(PlayerState::playing);
    EXPECT_FALSE(screen->reading());
    engine.script({.stats = PlayerStats{.bitrateKbps = 9000, .bufferedSec = 40}});
    ASSERT_TRUE(screen->reading());
    fixture->settle();
    EXPECT_TRUE(shown("network-badge"));
    screen->toggleNetworkPanel();
    fixture->settle();
    EXPECT_TRUE(shown("network-panel"));
}

// ---------------------------------------------------------------- the view

TEST_F(WinPlayerScreenTest, PausedShowsBothBarsAndTheCentreButton) {
    show(baseArgs());
    // Well past the three-second delay; the bars must still be there because the film is paused.
    clock->advance(5000);
    fixture->settle();
    EXPECT_DOUBLE_EQ(item("top-bar")->y(), 0);
    EXPECT_TRUE(shown("bottom-bar"));
    EXPECT_TRUE(shown("center-play"));
    EXPECT_EQ(kxtest::attached(item("center-play"), "Accessible.name").toString(), QStringLiteral("Phát phim"));
    EXPECT_EQ(textOf("player-title"), QStringLiteral("Phàm Nhân · Tập 1"));
    // For an HLS request the line names the kind of stream. The source label passed in the
    // arguments does not appear in it.
    EXPECT_EQ(textOf("source-line"), QStringLiteral("HLS · phụ đề chỉnh được"));
    fixture->grab(QStringLiteral("win-player-paused.png"));
}

struct SpinnerCase {
    // The state is scripted into the engine alone, so the text must come from the screen's own
    // reading of it.
    PlayerState state;
    QString text;
};

// While the film loads, the spinner takes the place of the centre play button. Both at once would
// lie on top of each other.
TEST_F(WinPlayerScreenTest, OpeningAndBufferingShowTheSpinnerText) {
    show(baseArgs());
    for (const SpinnerCase& c : {SpinnerCase{PlayerState::opening, QStringLiteral("Đang mở phim…")},
                                 SpinnerCase{PlayerState::buffering, QStringLiteral("Đang tải…")}}) {
        setState(c.state);
        fixture->settle();
        EXPECT_TRUE(shown("center-status"));
        EXPECT_EQ(textOf("center-status-text"), c.text);
        EXPECT_FALSE(shown("center-play"));
    }
}

// A downloaded copy uses no network, so statistics that would otherwise bring up the badge and the
// panel must be ignored.
TEST_F(WinPlayerScreenTest, OfflineHasNoBadgeAndItsOwnSourceLine) {
    WinPlayerScreenArgs args = baseArgs();
    args.offline = true;
    show(args);
    setState(PlayerState::playing);
    engine.script({.stats = PlayerStats{.bitrateKbps = 9000, .bufferedSec = 40}});
    // Asking for the panel must have no visible effect offline, even though a reading could be
    // made from the statistics above.
    screen->toggleNetworkPanel();
    fixture->settle();
    // The badge is expected not to exist at all, which is stricter than hidden; the two lines
    // after it accept either.
    EXPECT_FALSE(item("network-badge"));
    EXPECT_FALSE(shown("network-panel"));
    EXPECT_FALSE(shown("playback-data-chip"));
    EXPECT_EQ(textOf("source-line"), QStringLiteral("Bản đã tải · phát offline"));
}

TEST_F(WinPlayerScreenTest, ARateElsewhereShowsOneX_AndAnUnknownQualityShowsTheFirst) {
    WinPlayerScreenArgs args = baseArgs();
    args.variants = {PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                     PlayerVariantOption{QStringLiteral("s1"), QStringLiteral("1080p"), std::nullopt}};
    // This id matches neither variant. The box then shows the first entry instead of an empty
    // label.
    args.selectedVariantId = QStringLiteral("gone");
    show(args);
    // The player may run at a rate the list has no entry for. The box falls back to 1x instead of
    // going blank.
    engine.script({.rate = 1.75});
    fixture->settle();
    EXPECT_EQ(item("speed-select")->property("displayText").toString(), QStringLiteral("1x"));
    EXPECT_EQ(item("quality-select")->property("displayText").toString(), QStringLiteral("Tự động"));
    // A rate that is in the list shows as itself, written with a decimal comma.
    engine.script({.rate = 1.25});
    fixture->settle();
    EXPECT_EQ(item("speed-select")->property("displayText").toString(), QStringLiteral("1,25x"));
}

// A drop-down is as wide as its longest entry (up to a limit), so the chosen quality reads
// whole in the box and every row whole in its list.
TEST_F(WinPlayerScreenTest, TheQualityBoxAndItsListShowTheirLabelsWhole) {
    WinPlayerScreenArgs args = baseArgs();
    const QString longLabel = QStringLiteral("Tự động · Bản gốc · 1080p · 9,5 Mbps");
    args.variants = {PlayerVariantOption{QStringLiteral("auto"), longLabel, std::nullopt},
                     PlayerVariantOption{QStringLiteral("s1"), QStringLiteral("720p"), std::nullopt}};
    show(args);
    fixture->settle();
    QQuickItem* select = item("quality-select");
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->property("displayText").toString(), longLabel);
    // The box's own label is its content item. Qt's text item sets "truncated" when it had to
    // shorten the text, which a look at the text property alone would not show.
    auto* label = qobject_cast<QQuickItem*>(select->property("contentItem").value<QObject*>());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->property("truncated").toBool());
    auto* list = select->property("popup").value<QObject*>();
    ASSERT_NE(list, nullptr);
    // The rows hold the same labels as the box, so a list narrower than the box would cut the
    // longest of them.
    EXPECT_GE(list->property("width").toDouble(), select->width());
    EXPECT_GT(select->width(), 120);  // grown past the short default
}

// A pick in a drop-down and a change made elsewhere (a key, the engine) both show in it.
TEST_F(WinPlayerScreenTest, ADropDownFollowsChangesMadeElsewhereAfterAPick) {
    show(baseArgs());
    fixture->settle();
    QQuickItem* speed = item("speed-select");
    ASSERT_NE(speed, nullptr);
    QObject* list = speed->property("popup").value<QObject*>();
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "open"));
    fixture->settle();
    QQuickItem* row = nullptr;
    // The rows have no names of their own, so they are found by walking down from the popup's
    // content. The lambda calls itself, which is why it is held in a std::function.
    std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
        if (at->inherits("QQuickItemDelegate") && at->property("text").toString() == u"1,25x")
            row = at;
        for (QQuickItem* child : at->childItems())
            look(child);
    };
    look(qobject_cast<QQuickItem*>(list->property("contentItem").value<QObject*>()));
    ASSERT_NE(row, nullptr);
    // Sending the row's "clicked" signal takes the path a user's click takes through the
    // drop-down, without needing the row's place on the screen.
    ASSERT_TRUE(QMetaObject::invokeMethod(row, "clicked"));  // the user's pick of 1,25x
    fixture->settle();
    // The pick reaches the engine as a request. The fake engine does not act on it, so the next
    // line scripts the new rate as the real one would report it.
    ASSERT_TRUE(engine.calls.contains(QStringLiteral("setRate:1.25"))) << engine.calls.join(' ').toStdString();
    engine.script({.rate = 1.25});
    fixture->settle();
    ASSERT_EQ(speed->property("displayText").toString(), QStringLiteral("1,25x"));
    // The part the test is about: after a pick the box must still follow the engine. A box that
    // kept its own choice would stay on 1,25x here.
    engine.script({.rate = 2.0});
    fixture->settle();
    EXPECT_EQ(speed->property("displayText").toString(), QStringLiteral("2x"));
    engine.script({.rate = 1.0});
    fixture->settle();
    EXPECT_EQ(speed->property("displayText").toString(), QStringLiteral("1x"));
}

// A screen reader's press on a bar control does what a click does.
TEST_F(WinPlayerScreenTest, AReadersPressOnTheBarDoesWhatAClickDoes) {
    WinPlayerScreenArgs args = baseArgs();
    show(args);
    fixture->settle();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&fixture->view());
    ASSERT_NE(root, nullptr);
    // Looks the control up by the name a screen reader would say. Exactly one match is expected,
    // since two controls with one name could not be told apart by ear.
    const auto press = [&](const QString& name) {
        const QList<QAccessibleInterface*> found = kxtest::readableNamed(root, name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return !found.isEmpty() && kxtest::readerPress(found.first());
    };
    engine.calls.clear();
    ASSERT_TRUE(press(QStringLiteral("Phát")));
    ASSERT_TRUE(press(QStringLiteral("Tới 10 giây")));
    ASSERT_TRUE(press(QStringLiteral("Lùi 10 giây")));
    fixture->settle();
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("playOrPause"), QStringLiteral("seekBy:10"),
                                         QStringLiteral("seekBy:-10")}));
    // Every control lists each of its actions once; a button or switch its click first.
    int controls = 0;
    for (QAccessibleInterface* node : kxtest::readableNodes(root)) {
        const QStringList actions = kxtest::actionsOf(node);
        const QString name = node->text(QAccessible::Name);
        // A set drops repeated entries, so equal sizes mean that no action is listed twice. A
        // reader would otherwise offer the same action two times.
        EXPECT_EQ(actions.size(), QSet<QString>(actions.begin(), actions.end()).size())
            << name.toStdString() << ": " << actions.join(", ").toStdString();
        if (node->role() != QAccessible::Button && node->role() != QAccessible::CheckBox)
            continue;
        // Disabled controls are left out, because they need not offer an action.
        if (!node->state().disabled) {
            ++controls;
            ASSERT_FALSE(actions.isEmpty()) << name.toStdString();
            // Readers tend to run the first action on a plain press, so that one must be toggle
            // for a switch and press for a button.
            EXPECT_EQ(actions.first(), node->role() == QAccessible::CheckBox ? QAccessibleActionInterface::toggleAction()
                                                                            : QAccessibleActionInterface::pressAction())
                << name.toStdString();
        }
    }
    // Guards the loop itself: with an empty tree it would check nothing and still pass.
    EXPECT_GE(controls, 5);
}

// Enter and Space belong to the focused button, which keeps the focus; Space with no
// control focused, or under hidden controls, still plays or pauses.
TEST_F(WinPlayerScreenTest, EnterAndSpacePressTheFocusedButton) {
    show(baseArgs());
    struct Case {
        const char* control;
        int key;
        QStringList calls;
    };
    const Case cases[] = {
        {"seek-back", Qt::Key_Return, {"seekBy:-10"}},
        {"seek-back", Qt::Key_Enter, {"seekBy:-10"}},
        {"seek-back", Qt::Key_Space, {"seekBy:-10"}},
        {"seek-forward", Qt::Key_Return, {"seekBy:10"}},
        {"play-pause", Qt::Key_Space, {"playOrPause"}},
    };
    // The focused button must take the key before the player does. On a seek button, Space would
    // otherwise pause the film instead of seeking.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.key));
        QQuickItem* control = item(c.control);
        ASSERT_TRUE(control);
        control->forceActiveFocus(Qt::TabFocusReason);
        engine.calls.clear();
        key(c.key);
        EXPECT_EQ(engine.calls, c.calls);
        // The focus must stay where it was, so that the key can be pressed again at once.
        EXPECT_EQ(fixture->view().activeFocusItem(), control);
    }

    item("fullscreen-button")->forceActiveFocus(Qt::TabFocusReason);
    // Enter on the fullscreen button is checked against the recorder, because fullscreen does not
    // go through the engine.
    key(Qt::Key_Return);
    EXPECT_EQ(fullscreen->calls, QStringList({QStringLiteral("enter")}));
    item("back-button")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    fixture->settle();
    EXPECT_EQ(exits, 1);
}

// The keyboard's focus on a bar control as the bars hide goes to the player's named
// holder, never to a control no one sees; Tab brings the controls back and moves on.
TEST_F(WinPlayerScreenTest, HidingBarsHandTheFocusToThePlayerAndTabBringsThemBack) {
    show(baseArgs());
    setState(PlayerState::playing);
    QQuickItem* control = item("seek-back");
    ASSERT_TRUE(control);
    // The reason says that the focus came from the keyboard, as it would by Tab.
    control->forceActiveFocus(Qt::TabFocusReason);
    clock->advance(3000);
    fixture->settle();
    ASSERT_FALSE(screen->controlsShown());
    // Something must hold the focus at all times; without it the window would have nowhere to send
    // the next key.
    QQuickItem* holder = fixture->view().activeFocusItem();
    ASSERT_TRUE(holder);
    EXPECT_NE(holder, control);
    // A pane with a name lets a screen reader say where the user is, and it offers no press that
    // would act on an unseen button.
    EXPECT_EQ(kxtest::accessibleRole(holder), QAccessible::Pane);
    EXPECT_FALSE(kxtest::accessibleName(holder).isEmpty());

    key(Qt::Key_Tab);
    fixture->settle();
    EXPECT_TRUE(screen->controlsShown());
    // As a reader goes, from the top: the top bar's "Quay lại" before the centre button.
    EXPECT_EQ(fixture->view().activeFocusItem(), item("back-button")) << "Tab moved on to the first control";
}

// A keyboard user stepping through the bar while it plays keeps it up: each Tab restarts
// the wait, so the chain reaches the row's last control instead of the hidden player.
TEST_F(WinPlayerScreenTest, TabbingThroughTheBarKeepsItUp) {
    show(baseArgs());
    setState(PlayerState::playing);
    screen->poke();
    item("back-button")->forceActiveFocus(Qt::TabFocusReason);
    // Six presses two seconds apart make twelve seconds, four times the hide delay, while no
    // single pause is as long as the delay. Tab and Shift+Tab take turns, so both directions count
    // as activity.
    for (int step = 0; step < 6; ++step) {
        key(step % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
        clock->advance(2000);
        fixture->settle();
        ASSERT_TRUE(screen->controlsShown()) << "hidden 2 s after step " << step;
    }
    // Three seconds after the last key, plus the two already passed in the loop, the controls hide
    // as usual.
    clock->advance(3000);
    fixture->settle();
    EXPECT_FALSE(screen->controlsShown()) << "the wait still ends once the keys stop";
}

// The bar's drop-downs open on Enter as on Space, and the keys that work them count as
// activity: stepping the speed with the arrows while it plays keeps the bar up.
TEST_F(WinPlayerScreenTest, EnterOpensABarDropDownAndItsKeysKeepTheBarUp) {
    show(baseArgs());
    setState(PlayerState::playing);
    screen->poke();
    QQuickItem* speed = item("speed-select");
    ASSERT_NE(speed, nullptr);
    speed->forceActiveFocus(Qt::TabFocusReason);
    auto* list = speed->property("popup").value<QObject*>();
    key(Qt::Key_Return);
    fixture->settle();
    EXPECT_TRUE(list->property("visible").toBool()) << "Enter left the list closed";
    // The open list takes this Escape for itself, and the focus goes back to the box, ready for
    // the arrows below.
    key(Qt::Key_Escape);
    fixture->settle();
    ASSERT_FALSE(list->property("visible").toBool());
    EXPECT_EQ(fixture->view().activeFocusItem(), speed);
    // Three steps of two seconds go past the three-second delay, so the bar stays up only if the
    // arrows restart the wait although the box and not the player handles them.
    for (int step = 0; step < 3; ++step) {
        clock->advance(2000);
        key(Qt::Key_Down);
        fixture->settle();
        ASSERT_TRUE(screen->controlsShown()) << "hidden at step " << step;
    }
    // The engine starts at 1x, so a step along the list asks for 1.25.
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("setRate:1.25"))) << engine.calls.join(' ').toStdString();
}

// A drop-down in the subtitle panel takes the keys that work it: the arrows step its
// entries (not the volume), Enter opens its list and Escape closes only the list.
TEST_F(WinPlayerScreenTest, AFocusedDropDownTakesItsOwnKeys) {
    show(baseArgs());
    item("subtitle-menu-button")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    fixture->settle();
    ASSERT_TRUE(screen->subtitlePanelOpen());
    QQuickItem* font = item("subtitle-font-dropdown");
    ASSERT_TRUE(font);
    font->forceActiveFocus(Qt::TabFocusReason);
    // Kept to show below that the arrow changed this box, not merely that it left the volume
    // alone.
    const int before = font->property("currentIndex").toInt();
    engine.calls.clear();
    key(Qt::Key_Down);
    fixture->settle();
    // Down is also the player's key for a lower volume, so a key that slipped past the focused box
    // would show up as a setVolume call.
    EXPECT_TRUE(engine.calls.filter(QStringLiteral("setVolume")).isEmpty()) << engine.calls.join(' ').toStdString();
    EXPECT_NE(font->property("currentIndex").toInt(), before);

    auto* list = font->property("popup").value<QObject*>();
    key(Qt::Key_Return);
    fixture->settle();
    EXPECT_TRUE(list->property("visible").toBool());
    key(Qt::Key_Escape);
    fixture->settle();
    // One Escape closes one layer, the list. The panel under it needs a press of its own.
    EXPECT_FALSE(list->property("visible").toBool());
    EXPECT_TRUE(screen->subtitlePanelOpen()) << "Escape on the open list closed the panel";
}

TEST_F(WinPlayerScreenTest, SpaceIsThePlayersWhereNoButtonIsSeen) {
    show(baseArgs());
    // Nothing has been focused yet, so Space falls through to the player.
    key(Qt::Key_Space);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("playOrPause")}));

    // A slider takes the arrows along it, not Space.
    item("seek-slider")->forceActiveFocus(Qt::TabFocusReason);
    engine.calls.clear();
    key(Qt::Key_Space);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("playOrPause")}));

    // A button left focused under hidden controls cannot be seen: the keys are the player's.
    item("seek-back")->forceActiveFocus(Qt::TabFocusReason);
    setState(PlayerState::playing);
    clock->advance(3000);
    ASSERT_FALSE(screen->controlsShown());
    // Cleared after the hide, so that just the key below is counted. A "seekBy" here would mean
    // the hidden button still took it.
    engine.calls.clear();
    key(Qt::Key_Space);
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("playOrPause")}));
}

// The seek bar and the volume are sliders a screen reader reads and sets, and the
// keyboard reaches by Tab and steps with the arrows.
TEST_F(WinPlayerScreenTest, TheSlidersReportTheirRangeAndSetWhatTheyShow) {
    // The sliders are driven through the accessibility interfaces a screen reader uses, then with
    // the keyboard. Setting one goes to the engine; the value shown comes back from the engine.
    show(baseArgs());
    engine.script({.positionSec = 30, .durationSec = 100, .volume = 80});
    fixture->settle();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&fixture->view());
    ASSERT_NE(root, nullptr);
    // Gives null for no match and for several, so the assertion at the call fails in both cases.
    const auto slider = [&](const QString& name) -> QAccessibleInterface* {
        const QList<QAccessibleInterface*> found = kxtest::readableNamed(root, name);
        return found.size() == 1 ? found.first() : nullptr;
    };
    struct Case {
        QString name;
        double min, max, value;
        double set;
        // The steps differ: the seek slider moves by 10 seconds and the volume by 5, so the calls
        // are listed for each slider.
        QString setCall, increaseCall, decreaseCall;
    };
    const Case cases[] = {
        {"Thanh tiến độ", 0, 100, 30, 40, "seekTo:40", "seekTo:40", "seekTo:20"},
        {"Âm lượng", 0, 100, 80, 40, "setVolume:40", "setVolume:85", "setVolume:75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* node = slider(c.name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->role(), QAccessible::Slider);
        EXPECT_TRUE(node->state().focusable);
        QAccessibleValueInterface* value = node->valueInterface();
        ASSERT_TRUE(value);
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.min);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.max);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value);
        engine.calls.clear();
        value->setCurrentValue(c.set);
        EXPECT_EQ(engine.calls, QStringList({c.setCall}));
        // The value follows the player, not what was asked.
        fixture->settle();
        // The fake engine has not moved, so the slider must still show the old value. A slider
        // that showed what was asked would be wrong whenever the engine refuses or is slow.
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value);
        engine.calls.clear();
        node->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        fixture->settle();
        node->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        // Both steps start from the unchanged value: from 30 the seek slider asks for 40 and then
        // for 20, not for 40 and then back to 30.
        EXPECT_EQ(engine.calls, QStringList({c.increaseCall, c.decreaseCall}));
    }

    // Tab reaches the seek slider; the arrows along it step it, Up and Down stay the volume's.
    item("seek-back")->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* seek = item("seek-slider");
    // Walks backwards through the tab order until the slider is reached. The bound of 40 ends the
    // loop if the slider is no tab stop, and the next assertion then fails.
    for (int i = 0; i < 40 && fixture->view().activeFocusItem() != seek; ++i)
        key(Qt::Key_Backtab);
    ASSERT_EQ(fixture->view().activeFocusItem(), seek);
    engine.calls.clear();
    key(Qt::Key_Right);
    fixture->settle();
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    // The first two calls come from the slider at position 30, the third from the player's volume
    // key, which the slider lets through.
    EXPECT_EQ(engine.calls, (QStringList{"seekTo:40", "seekTo:20", "setVolume:85"}));
    EXPECT_EQ(fixture->view().activeFocusItem(), seek);

    // No duration yet: nothing to seek in.
    engine.script({.positionSec = 0, .durationSec = 0});
    fixture->settle();
    // The range shrinks to nothing, so a reader cannot set a position in a film of unknown length.
    EXPECT_DOUBLE_EQ(slider("Thanh tiến độ")->valueInterface()->maximumValue().toDouble(), 0);
    engine.calls.clear();
    // The screen refuses the seek too, for callers that do not come through the slider.
    screen->seekTo(10);
    EXPECT_TRUE(engine.calls.isEmpty());
}

// These arguments name no other source to switch to, so the card has no switch button and leaves
// retry and back.
TEST_F(WinPlayerScreenTest, AnErrorWithoutASwitchOffersRetryAndBack) {
    show(baseArgs());
    engine.script({.positionSec = 12, .error = PlayerError{QStringLiteral("E"), QStringLiteral("Không phát được.")}});
    fixture->settle();
    EXPECT_TRUE(shown("center-card"));
    EXPECT_EQ(textOf("center-card-message"), QStringLiteral("Không phát được."));
    EXPECT_TRUE(shown("center-card-retry"));
    EXPECT_TRUE(shown("center-card-exit"));
    EXPECT_FALSE(item("center-card-switch"));
    EXPECT_EQ(kxtest::attached(item("center-card-retry"), "Accessible.name").toString(), QStringLiteral("Thử lại"));
    fixture->grab(QStringLiteral("win-player-error.png"));
    kxtest::clickItem(&fixture->view(), item("center-card-retry"));
    // Retry opens the same address again at the second where playing stopped, here 12, so the
    // viewer does not start over.
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("replaceUrl:https://media.example/m1/e1.m3u8@12")));
}

// The episode sheet covers the controls it opens from: a keyboard's focus goes in, on the
// current episode, and back to the list's button when it closes (Escape or its own close
// button). The subtitle panel opens beside its button, which keeps the focus.
TEST_F(WinPlayerScreenTest, TheKeyboardFollowsTheEpisodeSheetInAndBack) {
    WinPlayerScreenArgs args = baseArgs();
    args.episodes = episodes;
    args.currentEpisodeId = QStringLiteral("e3");
    args.onEpisode = [](const QString&) {};
    show(args);
    // Names are compared instead of pointers, because a row of the list may not exist yet when the
    // test starts waiting for it.
    const auto focusedName = [&] {
        QQuickItem* focused = fixture->view().activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    // Both ways of closing must bring the focus back, so the whole round is run once for each.
    for (const char* close : {"escape", "episode-panel-close"}) {
        SCOPED_TRACE(close);
        item("episode-list-button")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        // The list builds its rows and passes the focus on over several turns of the event loop,
        // so the view is settled again on each try.
        ASSERT_TRUE(kxtest::runUntil([&] { fixture->settle(); return focusedName() == "episode-panel-e3"; }))
            << focusedName().toStdString();
        if (QLatin1String(close) == QLatin1String("escape")) {
            key(Qt::Key_Escape);
        } else {
            item(close)->forceActiveFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
        }
        fixture->settle();
        EXPECT_FALSE(screen->episodePanelOpen());
        EXPECT_TRUE(kxtest::runUntil([&] { fixture->settle(); return focusedName() == "episode-list-button"; }))
            << focusedName().toStdString();
    }
    item("subtitle-menu-button")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    fixture->settle();
    ASSERT_TRUE(screen->subtitlePanelOpen());
    // Waits long enough for a late focus change to show; the check has to hold because nothing
    // moved, not because it came too early.
    kxtest::runFor(100);
    EXPECT_EQ(focusedName(), "subtitle-menu-button");
}

// Two parts of one panel: where it opens, with episode 30 of 40 already in sight, and how far it
// must be dragged before it closes on release.
TEST_F(WinPlayerScreenTest, TheEpisodePanelOpensAroundTheCurrentEpisodeAndDragsShut) {
    WinPlayerScreenArgs args = baseArgs();
    args.episodes = episodes;
    args.currentEpisodeId = QStringLiteral("e30");
    args.onEpisode = [](const QString&) {};
    show(args, QSize(1000, 600));
    kxtest::clickItem(&fixture->view(), item("episode-list-button"));
    fixture->settle();
    ASSERT_TRUE(shown("episode-panel"));
    // The screen works out the scroll position and the list must take it over, so both are
    // compared with the same number. If they differ, the current episode would be out of place.
    EXPECT_DOUBLE_EQ(screen->episodeScrollY(), 1248);
    EXPECT_DOUBLE_EQ(item("episode-list")->property("contentY").toDouble(), 1248);
    EXPECT_EQ(kxtest::attached(item("episode-panel-e30"), "Accessible.name").toString(),
              QStringLiteral("Tập 30, đang xem"));
    fixture->grab(QStringLiteral("win-player-episodes.png"));

    screen->episodeDragStart();
    // A drag of 50 is too short at this release speed: the panel springs back and its offset
    // returns to 0. The second drag differs only in its length of 61 and closes it, so the limit
    // lies between the two.
    screen->episodeDragUpdate(50, 380);
    screen->episodeDragEnd(10);
    EXPECT_TRUE(screen->episodePanelOpen());
    EXPECT_DOUBLE_EQ(screen->episodeDragOffset(), 0);
    screen->episodeDragStart();
    screen->episodeDragUpdate(61, 380);
    screen->episodeDragEnd(10);
    EXPECT_FALSE(screen->episodePanelOpen());
}

}  // namespace

namespace {

// During a drag the screen shows its own position and leaves the engine alone; a seek for each
// movement would make the stream load again and again. The preview needs both the cues and a
// duration to turn a place on the row into a picture.
TEST_F(WinPlayerScreenTest, TheSeekRowSeeksOnReleaseAndPreviewsOnlyWithCuesAndADuration) {
    auto loader = std::make_shared<kxtest::HeldThumbnailLoader>();
    WinPlayerScreenArgs args = baseArgs();
    args.thumbnailLoader = loader;
    request.thumbnails = PlaybackThumbnails{QStringLiteral("https://media.example/a.jpg"),
                                            QStringLiteral("https://media.example/a.vtt")};
    engine.script({.request = request});
    show(args);

    // No cues yet: hovering stores nothing and no preview shows.
    screen->seekHover(500, 1000);
    EXPECT_FALSE(screen->seekPreview().value(QStringLiteral("visible")).toBool());
    loader->answer(0, QStringLiteral("https://media.example/a.jpg"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->thumbnailCues().isEmpty(); }));
    // The same hover is repeated because the first one came before the cues and was not kept.
    screen->seekHover(500, 1000);
    EXPECT_TRUE(screen->seekPreview().value(QStringLiteral("visible")).toBool());
    // With no duration a place on the row has no time, so the preview goes although the cues are
    // still loaded.
    engine.script({.durationSec = 0});
    EXPECT_FALSE(screen->seekPreview().value(QStringLiteral("visible")).toBool());
    engine.script({.durationSec = 100});

    // A drag moves the shown time only; the seek comes on release.
    screen->seekDrag(300, 1000);
    screen->seekDrag(600, 1000);
    EXPECT_TRUE(engine.calls.isEmpty());
    // The exact fraction depends on the row's own margins, so it is read back from the screen
    // instead of being written as 0.6.
    const double fraction = screen->playedFraction();
    EXPECT_GT(fraction, 0.5);
    screen->seekDragEnd();
    ASSERT_EQ(engine.calls.size(), 1);
    // The seek must go to the very position that was shown during the drag: the fraction times the
    // 100 seconds.
    EXPECT_EQ(engine.calls.first(), QStringLiteral("seekTo:%1").arg(fraction * 100));
    // After the release the row follows the engine again, and the fake engine still stands at 0.
    EXPECT_DOUBLE_EQ(screen->playedFraction(), 0);
}

// Each row of the network panel does one thing and closes the panel. Switching and the lighter
// variant are left to the owner's callbacks, while the buffer wait is the screen's own work.
TEST_F(WinPlayerScreenTest, TheMirrorRowAndHintsCloseThePanelAndCallTheOwner) {
    WinPlayerScreenArgs args = baseArgs();
    int switches = 0;
    int lighter = 0;
    args.mirrorLabel = QStringLiteral("Máy chủ chính");
    args.mirrorTargetLabel = QStringLiteral("Máy chủ phụ");
    args.onSwitchMirror = [&switches] { ++switches; };
    args.onLighter = [&lighter] { ++lighter; };
    show(args);
    setState(PlayerState::playing);
    // The panel needs statistics to show anything, so they are scripted before it is opened.
    engine.script({.stats = PlayerStats{.bitrateKbps = 9000, .bufferedSec = 40}});
    screen->toggleNetworkPanel();
    fixture->settle();
    ASSERT_TRUE(shown("mirror-row"));
    EXPECT_EQ(kxtest::attached(item("mirror-row"), "Accessible.name").toString(),
              QStringLiteral("Máy phát: Máy chủ chính. Đổi sang Máy chủ phụ"));
    kxtest::clickItem(&fixture->view(), item("mirror-row"));
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(screen->networkPanelOpen());

    screen->toggleNetworkPanel();
    screen->pressNetHint(int(NetHintKind::lighterVariant));
    EXPECT_EQ(lighter, 1);
    EXPECT_FALSE(screen->networkPanelOpen());
    screen->toggleNetworkPanel();
    // This hint has no callback: the screen pauses the player itself and starts the wait.
    screen->pressNetHint(int(NetHintKind::pauseToBuffer));
    EXPECT_TRUE(screen->bufferWaiting());
    EXPECT_FALSE(screen->networkPanelOpen());
}

}  // namespace

namespace {

// Everything the watch page can put on the screen at once: qualities, two audio tracks,
// subtitles with their settings, the episode list, the next episode, the skip-intro
// button, the resume notice, the cultivation bar and the network badge.
class WinPlayerFullScreenTest : public WinPlayerScreenTest {
protected:
    // The request has to be complete before baseArgs() copies it, and the engine must report the
    // same one, since the screen compares the two. With position 10 and a skip mark at 90 the skip
    // offer is due at once.
    void showEverything(QSize size) {
        request.title = QStringLiteral("Phàm Nhân Tu Tiên");
        request.episodeId = QStringLiteral("e3");
        request.episodeTitle = QStringLiteral("Tập 3");
        request.skipIntroSec = 90;
        // Shows the resume notice for e3, but once for each engine: a second call within the same
        // test brings no notice.
        request.resumeSec = 600;
        WinPlayerScreenArgs args = baseArgs();
        args.request = request;
        args.variants = {PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                         PlayerVariantOption{QStringLiteral("s1"), QStringLiteral("1080p"), std::nullopt}};
        args.selectedVariantId = QStringLiteral("s1");
        args.onVariant = [](const PlayerVariantOption&) {};
        args.subtitleAdjustable = true;
        args.episodes = episodes;
        args.currentEpisodeId = QStringLiteral("e3");
        args.onEpisode = [](const QString&) {};
        args.nextEpisodeTitle = QStringLiteral("Tập 4");
        args.onNext = [this] { ++nexts; };
        // Two audio tracks are needed for the audio box to offer a choice, and a length of 1400
        // keeps the skip mark well inside the film.
        engine.script({.request = request,
                       .positionSec = 10,
                       .durationSec = 1400,
                       .audioTracks = QList<AudioTrackInfo>{AudioTrackInfo{QStringLiteral("1"), QStringLiteral("Tiếng Việt")},
                                                            AudioTrackInfo{QStringLiteral("2"), QStringLiteral("Nguyên bản")}},
                       .audioTrackId = QStringLiteral("1"),
                       .hasSubtitles = true,
                       .stats = PlayerStats{.bitrateKbps = 9000, .bufferedSec = 40}});
        show(args, size);
        fixture->settle();
    }
    QQuickItem* player() { return item("win-player-screen"); }
    // The names a reader would hear for the controls under an item, in the order they are found,
    // so a test can compare contents and order.
    QStringList names(QQuickItem* under) {
        QStringList found;
        for (const kxtest::NamedControl& control : kxtest::namedControls(under))
            found.append(control.name);
        return found;
    }
    // The first check makes sure there is something to compare, because an empty list would pass
    // the other two. These then look for controls that cover each other or reach out of the
    // window.
    void expectApart(QQuickItem* under) {
        const std::vector<kxtest::NamedControl> controls = kxtest::namedControls(under);
        EXPECT_GT(controls.size(), 5u);
        EXPECT_EQ(kxtest::overlappingControls(controls), QStringList());
        EXPECT_EQ(kxtest::controlsOutside(controls, QRectF(QPointF(0, 0), fixture->view().size())), QStringList());
    }
    int nexts = 0;
};

// The offer has two forms, one with the bar and one alone. Both must end at the same corner, so
// that a tap aimed at the offer does not land on a bar button when the controls appear or go.
TEST_F(WinPlayerFullScreenTest, TheSkipOfferKeepsOnePlaceOffTheBarAndIsNeverOfferedPastTheEnd) {
    showEverything(QSize(1280, 800));
    ASSERT_TRUE(screen->controlsShown());
    const auto sceneRect = [this](const char* name) {
        QQuickItem* found = item(name);
        return found->mapRectToScene(QRectF(QPointF(0, 0), found->size()));
    };
    ASSERT_TRUE(shown("skip-intro-bar"));
    const QRectF withControls = sceneRect("skip-intro-bar");
    // The places of the bar's buttons are taken now, since the bar moves away when it hides.
    const std::vector<kxtest::NamedControl> bar = kxtest::namedControls(item("bottom-bar"));
    ASSERT_FALSE(bar.empty());

    // Hidden controls: the offer stays where it was, on no spot a bar button comes back to.
    setState(PlayerState::playing);
    clock->advance(3000);
    ASSERT_FALSE(screen->controlsShown());
    fixture->settle();
    ASSERT_TRUE(shown("skip-intro"));
    const QRectF alone = sceneRect("skip-intro");
    // Only the lower right corner is compared; the two forms may differ in size.
    EXPECT_EQ(alone.bottomRight(), withControls.bottomRight());
    for (const kxtest::NamedControl& control : bar)
        EXPECT_FALSE(alone.intersects(control.rect)) << control.name.toStdString();

    // A mark at or past the end of the media: skipping there would end the episode.
    for (const double duration : {90.0, 60.0}) {
        engine.script({.durationSec = duration});
        EXPECT_FALSE(screen->showSkipIntro()) << duration;
        fixture->settle();
        EXPECT_FALSE(shown("skip-intro")) << duration;
    }
    engine.script({.durationSec = 91});
    EXPECT_TRUE(screen->showSkipIntro());
}

// A month store that keeps nothing: the chip never waits for storage.
class KeepNothingMonthStore : public MonthlyDataUsage {
public:
    // The base class gets a null store, which is fine because the one method used here is replaced
    // below.
    KeepNothingMonthStore() : MonthlyDataUsage(nullptr) {}
    // Finishes without suspending, so the chip's text is there as soon as the view has settled. It
    // reports the bytes just added as the month's total.
    QCoro::Task<qint64> add(qint64 bytes) override { co_return bytes; }
};

class WinPlayerMeteredTest : public WinPlayerScreenTest {
protected:
    // Done in the constructor, since SetUp() moves the list of overrides into the scope and would
    // miss anything added later.
    WinPlayerMeteredTest() {
        moreOverrides.push_back(networkInfoProvider.overrideWithValue(NetworkInfo{NetKind::cellular, true}));
        moreOverrides.push_back(monthlyDataUsageProvider.overrideWithValue(std::make_shared<KeepNothingMonthStore>()));
    }
};

// The title, the chip and the badge compete for one row. In the narrow window the chip may give
// way, but the title must keep a readable width and no part may reach out of the bar.
TEST_F(WinPlayerMeteredTest, TheTitleKeepsItsRoomBesideTheDataChipAndTheBadge) {
    request.title = QStringLiteral("Phàm Nhân Tu Tiên");
    request.episodeTitle = QStringLiteral("Tập 128 · Đại chiến Hư Thiên Điện");
    engine.script({.request = request});
    for (const int width : {390, 1280}) {
        SCOPED_TRACE(width);
        WinPlayerScreenArgs args = baseArgs();
        args.request = request;
        show(args, QSize(width, 844));
        setState(PlayerState::playing);
        // Twelve million bytes read as 12 MB, so the chip counts in steps of a thousand and not of
        // 1024.
        const PlayerStats stats{.bitrateKbps = 9000, .bufferedSec = 40, .networkBytes = 12'000'000};
        engine.script({.stats = stats});
        // The statistics go out twice, in the status and as an event of their own, so that parts
        // listening to either one are fed.
        emit engine.events(PlayerEvent(stats));
        fixture->settle();
        ASSERT_TRUE(item("playback-data-chip-label"));
        EXPECT_EQ(item("playback-data-chip-label")->property("text").toString(), QStringLiteral("Dữ liệu di động · đã dùng 12 MB"));
        ASSERT_TRUE(shown("network-badge"));
        QQuickItem* title = item("player-title");
        ASSERT_NE(title, nullptr);
        // A short title needs just its natural width; a long one must get at least 180 and may
        // then wrap onto a second line.
        EXPECT_GE(title->width(), std::min(title->implicitWidth(), 180.0));
        EXPECT_LE(title->property("lineCount").toInt(), 2);
        const QRectF bar(QPointF(0, 0), item("top-bar")->size());
        for (const char* name : {"player-title", "network-badge", "playback-data-chip"}) {
            // A part that is missing or hidden takes no room, so it is skipped. The badge and the
            // title were checked above and cannot slip through this way.
            QQuickItem* part = item(name);
            if (!part || !part->isVisible())
                continue;
            // The parts may sit at different depths, so each rectangle is first turned into the
            // top bar's coordinates.
            EXPECT_TRUE(bar.contains(part->mapRectToItem(item("top-bar"), QRectF(QPointF(), part->size())))) << name;
        }
        // A wide window has room for all three.
        if (width == 1280)
            EXPECT_TRUE(shown("playback-data-chip"));
        fixture->grab(QStringLiteral("win-player-metered-header-%1.png").arg(width));
    }
}

struct WindowCase {
    // The narrow window has to come first in the list: the resume notice appears once per engine
    // and episode, and the expectations tie it to that window.
    QSize size;
    QString shot;
};

TEST_F(WinPlayerFullScreenTest, NoTwoControlsShareAPlaceInAPhoneOrADesktopWindow) {
    for (const WindowCase& c : {WindowCase{{390, 844}, QStringLiteral("win-player-controls-390x844.png")},
                                WindowCase{{1280, 800}, QStringLiteral("win-player-controls-1280x800.png")}}) {
        SCOPED_TRACE(c.shot.toStdString());
        showEverything(c.size);
        ASSERT_TRUE(screen->controlsShown());
        expectApart(player());
        const QStringList shown = names(player());
        for (const char* name : {"Phát", "Phát phim", "Thanh tiến độ", "Quay lại", "Bỏ qua giới thiệu", "Tập 4",
                                 "Toàn màn hình", "Đang tu luyện", "Xem từ đầu", "Thêm tùy chọn"}) {
            // Only a narrow window has the overflow menu; the resume notice comes once
            // per engine and episode, so in the first window only.
            const bool narrow = c.size.width() < 600;
            // Reads as: a name other than these two is expected in both windows, and these two in
            // the narrow one alone. A single flag serves both, since the narrow window is also the
            // first.
            const bool expected = (QLatin1String(name) != QLatin1String("Thêm tùy chọn") &&
                                   QLatin1String(name) != QLatin1String("Xem từ đầu")) ||
                                  narrow;
            EXPECT_EQ(shown.contains(QString::fromUtf8(name)), expected) << name;
        }
        // The bar holds its one line: the seek row sits at the foot of the window, under
        // the picture's lower edge in a tall window.
        QQuickItem* bar = item("bottom-bar");
        // A second line of controls would push the bar past this height.
        EXPECT_LE(bar->height(), 100);
        // The bar's lower edge is compared in window coordinates, because the bar's own position
        // is relative to its parent.
        EXPECT_DOUBLE_EQ(bar->mapToScene(QPointF(0, bar->height())).y(), c.size.height());
        fixture->grab(c.shot);
    }
}

// In a narrow window six controls move from the bar to the menu. The test follows them there,
// checks that they still work, and then tries each way of closing the menu.
TEST_F(WinPlayerFullScreenTest, APhoneWidthWindowKeepsTheRestInTheOverflowMenu) {
    showEverything(QSize(390, 844));
    const QStringList bar = names(item("bottom-bar"));
    EXPECT_TRUE(bar.contains(QStringLiteral("Thêm tùy chọn")));
    for (const char* moved : {"Âm lượng", "Chất lượng", "Âm thanh", "Phụ đề", "Cài đặt phụ đề", "Tốc độ"})
        EXPECT_FALSE(bar.contains(QString::fromUtf8(moved))) << moved;
    EXPECT_FALSE(shown("bar-menu"));

    kxtest::clickItem(&fixture->view(), item("bar-menu-button"));
    fixture->settle();
    ASSERT_TRUE(shown("bar-menu"));
    // The exact list also fixes the order, which is that of the bar.
    EXPECT_EQ(names(item("bar-menu")), (QStringList{"Âm lượng", "Chất lượng", "Âm thanh", "Phụ đề", "Cài đặt phụ đề",
                                                    "Tốc độ"}));
    // The menu stands above the bar and the skip-intro button, and the centre button
    // gives way to it.
    expectApart(player());
    EXPECT_FALSE(shown("center-play"));
    const auto sceneRect = [this](const char* name) {
        QQuickItem* found = item(name);
        return found->mapRectToScene(QRectF(QPointF(0, 0), found->size()));
    };
    EXPECT_FALSE(sceneRect("bar-menu").intersects(sceneRect("bottom-bar")));
    EXPECT_FALSE(sceneRect("bar-menu").intersects(sceneRect("skip-intro-bar")));
    fixture->grab(QStringLiteral("win-player-bar-menu-390x844.png"));

    // Its controls act as the bar's would, and the open menu keeps the controls up.
    const QQuickItem* toggle = nullptr;
    // The control is looked up inside the menu and not in the whole window, so a copy left in the
    // bar could not be clicked by mistake.
    for (const kxtest::NamedControl& control : kxtest::namedControls(item("bar-menu"))) {
        if (control.name == QStringLiteral("Phụ đề"))
            toggle = control.item;
    }
    ASSERT_NE(toggle, nullptr);
    kxtest::clickItem(&fixture->view(), toggle);
    // Subtitles are on at the start, so the switch asks for off.
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("setSubtitlesEnabled:off"))) << engine.calls.join(' ').toStdString();
    setState(PlayerState::playing);
    // More than three times the hide delay while playing. Hiding now would take the menu away from
    // under the user's finger.
    clock->advance(10000);
    EXPECT_TRUE(screen->controlsShown());
    EXPECT_TRUE(screen->showBarMenu());

    // Escape closes the menu first; a tap on the picture closes it without pausing.
    key(Qt::Key_Escape);
    // Escape must stop here and not go on to fullscreen or to leaving.
    EXPECT_FALSE(screen->barMenuOpen());
    screen->toggleBarMenu();
    engine.calls.clear();
    // The tap is used up by closing the menu. The engine's list, emptied just before, shows that
    // it did not pause as well.
    screen->videoTap();
    EXPECT_FALSE(screen->barMenuOpen());
    EXPECT_TRUE(engine.calls.isEmpty());
    // Opening the subtitle settings from the menu closes it.
    screen->toggleBarMenu();
    screen->toggleSubPanel();
    EXPECT_FALSE(screen->barMenuOpen());
}

// The menu is open while the window grows until it has no content left. It must close by itself,
// or an empty box would stay over the picture.
TEST_F(WinPlayerFullScreenTest, AWideWindowHasNoMenuAndAWiderOneEmptiesIt) {
    showEverything(QSize(1280, 800));
    EXPECT_FALSE(screen->hasBarMenu());
    EXPECT_FALSE(shown("bar-menu-button"));
    for (const char* name : {"quality-select", "audio-select", "toggle-Phụ đề", "subtitle-menu-button", "speed-select",
                             "episode-list-button", "next-episode", "fullscreen-button", "volume-slider"})
        EXPECT_TRUE(shown(name)) << name;

    // A window narrowed, its menu opened, then widened again: nothing is left in a menu.
    fixture->view().resize(700, 800);
    fixture->settle();
    // At 700 the line of controls no longer fits, so the quality box moves out, as the next check
    // shows.
    ASSERT_TRUE(screen->hasBarMenu());
    EXPECT_FALSE(shown("quality-select"));
    screen->toggleBarMenu();
    fixture->settle();
    EXPECT_TRUE(shown("bar-menu"));
    expectApart(player());
    fixture->view().resize(1280, 800);
    fixture->settle();
    // The screen's own flag is checked as well as the view: a flag left true would open the menu
    // again as soon as the window is narrowed.
    EXPECT_FALSE(screen->barMenuOpen());
    EXPECT_FALSE(shown("bar-menu"));
    EXPECT_TRUE(shown("quality-select"));
}

}  // namespace

namespace {

// The player as a window page shows it on a macOS host: under the window's menu bar.
class WinPlayerUnderMenuBarTest : public WinPlayerScreenTest {
protected:
    // The override has to be added before the base class runs, because that is where the list is
    // handed to the scope.
    void SetUp() override {
        moreOverrides.push_back(hostOsProvider.overrideWithValue(HostOs::macos));
        WinPlayerScreenTest::SetUp();
    }
};

// The drawn part of each visible item under `root`, after every clipping item around it
// has cut it, when some of it lies above `top` (window coordinates).
QStringList drawnAbove(const QQuickItem* root, double top) {
    // Walks the tree level by level and returns a readable entry for each offender, so a failed
    // comparison with an empty list names the items and their positions.
    QStringList above;
    QList<const QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        const QQuickItem* item = pending.takeFirst();
        // The children of a hidden item are not drawn either, so the whole branch is left out.
        if (!item->isVisible())
            continue;
        QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Starts at the item itself and climbs to the root, cutting the rectangle at each clipping
        // ancestor. It stops early once nothing is left. An item slid out above the player counts
        // only if no ancestor clips it away.
        for (const QQuickItem* at = item; at && !drawn.isEmpty(); at = at->parentItem()) {
            if (at->clip())
                drawn = drawn.intersected(at->mapRectToScene(QRectF(0, 0, at->width(), at->height())));
        }
        // Items that paint nothing of their own, such as plain containers, are passed over here,
        // but their children are still visited below.
        if (kxtest::drawnAtAll(item) && !drawn.isEmpty() && drawn.top() < top)
            above.append(QStringLiteral("%1 at %2").arg(item->objectName(), QString::number(drawn.top())));
        for (const QQuickItem* child : item->childItems())
            pending.append(child);
    }
    return above;
}

// Checks the same thing in two ways: by the geometry of the items and by comparing the pixels of
// the menu bar before and after the controls hide.
TEST_F(WinPlayerUnderMenuBarTest, TheHiddenBarsDrawNothingOverTheMenuBar) {
    WinPlayerScreenArgs args = baseArgs();
    args.nextEpisodeTitle = QStringLiteral("Tập 2");
    show(args, QSize(1280, 800), QStringLiteral("MenuBarPlayerSample.qml"));
    auto* menuBar = item("mac-menu-bar-menus");
    ASSERT_NE(menuBar, nullptr);
    ASSERT_TRUE(menuBar->isVisible());
    const double barBottom = menuBar->height();
    ASSERT_GT(barBottom, 0);
    QQuickItem* player = item("win-player-screen");
    // The player's top edge meets the menu bar's bottom edge, so anything sliding up out of the
    // player would land on the menus.
    EXPECT_DOUBLE_EQ(player->mapToScene(QPointF(0, 0)).y(), barBottom);
    const QRect barArea(0, 0, 1280, int(barBottom));
    // Taken while the controls show, as the picture the menu bar must still give after they have
    // gone.
    const QImage withControls = fixture->shot().copy(barArea);
    EXPECT_EQ(drawnAbove(player, barBottom), QStringList());

    // Playing, the controls hide: the top bar and the cultivation bar slide up out of the
    // player, and nothing of them may show over the menu bar.
    setState(PlayerState::playing);
    clock->advance(5000);
    fixture->settle();
    ASSERT_FALSE(screen->controlsShown());
    // Proves that the bar really moved into the menu bar's area. Without this the checks below
    // could pass just because nothing had slid.
    ASSERT_LT(item("top-bar")->mapToScene(QPointF(0, 0)).y(), barBottom);
    EXPECT_EQ(drawnAbove(player, barBottom), QStringList());
    EXPECT_TRUE(fixture->shot().copy(barArea) == withControls) << "the menu bar changed as the controls hid";
    fixture->grab(QStringLiteral("win-player-under-menu-bar-hidden.png"));

    // Shown again, the top bar sits right under the menu bar.
    screen->poke();
    fixture->settle();
    EXPECT_DOUBLE_EQ(item("top-bar")->mapToScene(QPointF(0, 0)).y(), barBottom);
    fixture->grab(QStringLiteral("win-player-under-menu-bar-shown.png"));
}

}  // namespace

namespace {

// The same player on the TV layout, driven by a remote: OK, Back and the four arrows.
class WinPlayerRemoteTest : public WinPlayerFullScreenTest {
protected:
    // Set in the constructor because SetUp() reads the device kind when it builds the scope.
    WinPlayerRemoteTest() { deviceKind = DeviceKind::tv; }

    // The calls are cleared last, after the switch to playing, so a test starts with the controls
    // up, the film playing and an empty record.
    void showOnTv() {
        showEverything(QSize(1280, 720));
        ASSERT_TRUE(screen->remote());
        setState(PlayerState::playing);
        engine.calls.clear();
    }
    // Each press also checks the focus, so the remote tests fail at the first step where the user
    // would lose sight of it, not at the end.
    void press(int k, bool repeat = false) {
        key(k, repeat);
        fixture->settle();
        expectFocusSeen();
    }
    QQuickItem* focused() { return fixture->view().activeFocusItem(); }
    QString focusedName() {
        QQuickItem* at = focused();
        return at ? at->objectName() : QString();
    }
    // Whoever holds the focus is seen: a shown control with its mark, or nothing while
    // the controls are hidden.
    void expectFocusSeen() {
        QQuickItem* at = focused();
        ASSERT_NE(at, nullptr);
        // An item that is no tab stop can only be the player's own holder of the focus, which is
        // right while the controls are hidden and wrong while they show.
        if (!at->activeFocusOnTab()) {
            EXPECT_FALSE(screen->controlsShown()) << "the controls show with nothing focused";
            return;
        }
        EXPECT_TRUE(screen->controlsShown()) << at->objectName().toStdString() << " focused under hidden controls";
        const QRectF onScreen = at->mapRectToScene(QRectF(QPointF(), at->size()));
        // The centre is tested and not the whole rectangle, so a row that is partly scrolled out
        // still counts as seen.
        EXPECT_TRUE(QRectF(QPointF(), fixture->view().size()).contains(onScreen.center()))
            << at->objectName().toStdString() << " is off the screen at " << onScreen.y() << "," << onScreen.x();
        // The player's own mark (a gold outline as a direct child), the kit's focus ring,
        // or an episode row's outline.
        bool marked = at->objectName().startsWith("episode-panel-");
        for (QQuickItem* child : at->childItems()) {
            const QObject* border = child->property("border").value<QObject*>();
            // The mark is told by its look: a border 3 wide around a fully transparent fill. A
            // button's own filled background is not taken for it.
            marked = marked || (child->isVisible() && border && border->property("width").toReal() == 3 &&
                                child->property("color").value<QColor>().alpha() == 0);
        }
        QList<QQuickItem*> pending = at->childItems();
        // The focus ring may lie deeper than a direct child, so the whole subtree is searched, and
        // the search ends at the first ring that is visible.
        while (!marked && !pending.isEmpty()) {
            QQuickItem* part = pending.takeFirst();
            marked = part->isVisible() && part->objectName() == "kx-focus-ring";
            pending += part->childItems();
        }
        EXPECT_TRUE(marked) << at->objectName().toStdString() << " shows no focus mark";
    }
    // The assertion is part of the step: tests that go on from here depend on the controls being
    // gone.
    void hideControls() {
        clock->advance(5000);
        fixture->settle();
        ASSERT_FALSE(screen->controlsShown());
    }
};

// OK and Back each have two meanings that depend on whether the controls show. The first press
// changes just the view, the second acts on the player.
TEST_F(WinPlayerRemoteTest, OkShowsTheControlsThenPlaysOrPausesAndBackHidesThemThenLeaves) {
    showOnTv();
    hideControls();
    press(Qt::Key_Return);
    EXPECT_TRUE(screen->controlsShown());
    EXPECT_EQ(focusedName(), "play-pause");
    EXPECT_TRUE(engine.calls.isEmpty()) << "the first OK only shows the controls";
    press(Qt::Key_Return);
    EXPECT_EQ(engine.calls, QStringList{"playOrPause"});

    // Back while playing hides the controls; the next Back leaves.
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->controlsShown());
    EXPECT_EQ(exits, 0);
    // The picture holds the focus then, named by what plays.
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(kxtest::attached(focused(), "Accessible.name").toString(),
              QStringLiteral("Trình phát video: Phàm Nhân Tu Tiên · Tập 3"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return exits == 1; }));
    // Leaving must close the engine once, even though two Back presses were sent.
    EXPECT_EQ(engine.calls.count("close"), 1);
}

// When the film is paused, failed or stopped, the controls stay up. A Back that only tried to hide
// them would do nothing, and the user could not get out.
TEST_F(WinPlayerRemoteTest, BackLeavesAtOnceWhereTheControlsCannotHide) {
    struct Case {
        const char* name;
        DesktopPlayerStatus::Changes status;
    };
    const Case cases[] = {
        {"paused", {.state = PlayerState::paused}},
        {"an error", {.error = PlayerError{"X", "Lỗi mạng", false, false}}},
        {"stopped", {.stopMessage = QStringLiteral("Đã dừng.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exits = 0;
        showOnTv();
        // showOnTv() has set the film playing, so the case's own status must be scripted after it.
        engine.script(c.status);
        fixture->settle();
        press(Qt::Key_Escape);
        EXPECT_TRUE(kxtest::runUntil([&] { return exits == 1; }));
        // A scripted change touches only the fields it names, so the error of one case would stay
        // for the next. Setting a fresh status clears it.
        engine.setStatus(DesktopPlayerStatus{});
    }
}

TEST_F(WinPlayerRemoteTest, ArrowsSeekWhileHiddenAndMoveAmongTheControlsWhileShown) {
    showOnTv();
    hideControls();
    // One press, one seek: the repeats of a held key (a remote's press a little long)
    // seek no further.
    press(Qt::Key_Right);
    press(Qt::Key_Right, true);
    press(Qt::Key_Right, true);
    press(Qt::Key_Left);
    press(Qt::Key_Left, true);
    // Five key events give two seeks, one for each real press; the three repeats add nothing.
    EXPECT_EQ(engine.calls, (QStringList{"seekBy:10", "seekBy:-10"}));
    EXPECT_FALSE(screen->controlsShown()) << "seeking keeps the picture clear";

    engine.calls.clear();
    press(Qt::Key_Down);
    EXPECT_TRUE(screen->controlsShown());
    EXPECT_EQ(focusedName(), "play-pause");
    // Along the bar to its end: every control of the bar is a stop, and no arrow changes
    // the volume or seeks while the controls show.
    QStringList visited{focusedName()};
    // Stops when a press no longer moves the focus, which means the end of the row. The limit of
    // 20 keeps a row that wraps around from looping on.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Right);
        if (focusedName() == visited.last())
            break;
        visited.append(focusedName());
    }
    for (const char* wanted : {"seek-back", "seek-forward", "quality-select", "audio-select", "toggle-Phụ đề",
                               "subtitle-menu-button", "speed-select", "episode-list-button", "next-episode",
                               "fullscreen-button"})
        EXPECT_TRUE(visited.contains(QString::fromUtf8(wanted))) << wanted << " not reached: " << visited.join(' ').toStdString();
    // The arrows have other uses while the controls are hidden. An empty record shows that none of
    // them acted during the walk.
    EXPECT_TRUE(engine.calls.isEmpty()) << engine.calls.join(' ').toStdString();

    // Up to the top bar's back button, and down again to the bar.
    for (int i = 0; i < 4 && focusedName() != "back-button"; ++i)
        press(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "back-button");
    press(Qt::Key_Down);
    EXPECT_NE(focusedName(), "back-button");
    EXPECT_TRUE(engine.calls.isEmpty()) << engine.calls.join(' ').toStdString();

    // OK on the back button leaves.
    for (int i = 0; i < 4 && focusedName() != "back-button"; ++i)
        press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return exits == 1; }));
}

// The rule as a plain function of the key, the controls and the repeat flag. Repeats are dropped
// while the controls are hidden but accepted while they show, so a held arrow runs along the bar.
TEST(WinPlayerRemoteArrows, HiddenControlsSeekOncePerPressShownControlsOnlyMoveTheFocus) {
    using A = RemoteArrowAction;
    struct Case {
        int key;
        bool shown;
        bool repeat;
        A action;
    };
    // The last row covers a key that is no arrow: it gives "nothing", and the caller has to deal
    // with it elsewhere.
    const Case cases[] = {
        {Qt::Key_Right, false, false, A::seekForward}, {Qt::Key_Left, false, false, A::seekBack},
        {Qt::Key_Right, false, true, A::nothing},      {Qt::Key_Left, false, true, A::nothing},
        {Qt::Key_Up, false, false, A::showControls},   {Qt::Key_Down, false, false, A::showControls},
        {Qt::Key_Down, false, true, A::nothing},       {Qt::Key_Left, true, false, A::moveFocus},
        {Qt::Key_Right, true, false, A::moveFocus},    {Qt::Key_Right, true, true, A::moveFocus},
        {Qt::Key_Up, true, false, A::moveFocus},       {Qt::Key_Return, false, false, A::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shown ? " shown" : " hidden")
                                        << (c.repeat ? " repeat" : ""));
        EXPECT_EQ(remoteArrowAction(c.key, c.shown, c.repeat), c.action);
    }
}

TEST_F(WinPlayerRemoteTest, TheEpisodesAudioAndSubtitleChoicesAreReachedAndLeftByRemote) {
    showOnTv();
    // To the start of the bar, then along it to `name`.
    const auto focusOn = [&](const char* name) {
        // Down brings up hidden controls or moves to the bar. The presses to the left then reach a
        // known start, so the way to the right does not depend on where the focus was before.
        press(Qt::Key_Down);
        for (int i = 0; i < 20; ++i)
            press(Qt::Key_Left);
        for (int i = 0; i < 20 && focusedName() != name; ++i)
            press(Qt::Key_Right);
        // As in any lambda, the assertion leaves just this helper; the test itself goes on.
        ASSERT_EQ(focusedName().toStdString(), name);
    };

    // The episode list opens on the current episode; Down moves on; OK plays that one.
    QStringList chosen;
    WinPlayerScreenArgs args = baseArgs();
    focusOn("episode-list-button");
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { fixture->settle(); return focusedName() == "episode-panel-e3"; }))
        << focusedName().toStdString();
    // The list took the focus on e3, the current episode, so one step down is e4.
    press(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "episode-panel-e4");
    // Back closes the list and gives the focus back to its button.
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->episodePanelOpen());
    ASSERT_TRUE(kxtest::runUntil([&] { fixture->settle(); return focusedName() == "episode-list-button"; }));
    EXPECT_EQ(exits, 0);

    // The audio list opens on OK with a row for each track, takes the arrows while open,
    // and OK picks a track, which the drop-down then tells a reader.
    focusOn("audio-select");
    press(Qt::Key_Return);
    QQuickItem* audio = item("audio-select");
    QObject* popup = audio->property("popup").value<QObject*>();
    ASSERT_TRUE(kxtest::runUntil([&] { return popup->property("visible").toBool(); }));
    QStringList labels;
    // The expected rows are read from the box itself, so the test holds whatever wording the
    // tracks get.
    for (const QVariant& entry : audio->property("entries").toList())
        labels.append(entry.toMap().value("label").toString());
    ASSERT_GE(labels.size(), 2);
    for (const QString& label : labels) {
        EXPECT_NE(kxtest::visibleInWindow(fixture->view(), [&](QQuickItem* row) {
            return row->inherits("QQuickItemDelegate") && row->property("text").toString() == label;
        }), nullptr) << "no row shows " << label.toStdString();
    }
    // Track 1 is the current one, so one step down and OK ask the engine for track 2.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return engine.calls.contains("selectAudioTrack:2"); }))
        << engine.calls.join(' ').toStdString();
    EXPECT_EQ(focusedName(), "audio-select");
    // The description a reader hears must be the label of the second entry, the one just picked.
    EXPECT_EQ(kxtest::attached(audio, "Accessible.description").toString(), labels.at(1));

    // Subtitles: the switch turns on OK, the settings panel opens and Back closes it.
    focusOn("toggle-Phụ đề");
    press(Qt::Key_Return);
    EXPECT_FALSE(engine.calls.filter("setSubtitlesEnabled:").isEmpty()) << engine.calls.join(' ').toStdString();
    focusOn("subtitle-menu-button");
    press(Qt::Key_Return);
    EXPECT_TRUE(screen->subtitlePanelOpen());
    // The focus enters the panel a little later than the panel opens, so this waits for it instead
    // of checking once.
    ASSERT_TRUE(kxtest::runUntil([&] {
        fixture->settle();
        return focused() && remoteIsInside(focused(), item("subtitle-panel"));
    })) << focusedName().toStdString();
    fixture->grab(QStringLiteral("win-player-remote-subtitles.png"));
    press(Qt::Key_Down);
    EXPECT_TRUE(remoteIsInside(focused(), item("subtitle-panel")));
    // OK on a way of showing them: the panel marks it anew, and the focus stays on it.
    const QString way = focusedName();
    press(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] {
        fixture->settle();
        return focusedName() == way && remoteIsInside(focused(), item("subtitle-panel"));
    })) << way.toStdString() << " lost the focus to " << focusedName().toStdString();
    // Back closes the panel and nothing more; the count on the next lines shows the player is
    // still there.
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->subtitlePanelOpen());
    EXPECT_EQ(exits, 0);
    fixture->grab(QStringLiteral("win-player-remote.png"));
}

// The counterpart of the remote tests with the same content: on the desktop the arrows act on the
// player even while the controls show.
TEST_F(WinPlayerFullScreenTest, TheDesktopLayoutKeepsItsKeyboardKeys) {
    showEverything(QSize(1280, 720));
    ASSERT_FALSE(screen->remote());
    engine.calls.clear();
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    // Up and Right give the two calls. Enter without a card and Escape with nothing open give
    // none, and Escape does not leave.
    EXPECT_EQ(engine.calls, (QStringList{"setVolume:85", "seekBy:10"}));
    EXPECT_EQ(exits, 0);
}

// What the player shows in words is readable: the title line, the resume notice and an
// error are told, and the subtitle switch is a toggle with its state.
// The subtitle settings button opens a panel: a reader hears it expanded or collapsed,
// never checked, and its press opens and closes the panel as a click does.
TEST_F(WinPlayerFullScreenTest, TheSubtitleSettingsButtonTellsWhetherItsPanelIsOpen) {
    showEverything(QSize(1280, 720));
    fixture->settle();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&fixture->view());
    ASSERT_NE(root, nullptr);
    const QList<QAccessibleInterface*> found = kxtest::readableNamed(root, QStringLiteral("Cài đặt phụ đề"));
    ASSERT_EQ(found.size(), 1);
    QAccessibleInterface* button = found.first();
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(kxtest::actionsOf(button).value(0), QAccessibleActionInterface::pressAction());
    // The first press opens the panel and the second closes it, so each pass checks the state
    // after one press.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        ASSERT_TRUE(kxtest::readerPress(button));
        fixture->settle();
        ASSERT_EQ(screen->subtitlePanelOpen(), open);
        const QAccessible::State state = button->state();
        EXPECT_TRUE(state.expandable);
        // Expanded and collapsed are separate flags in Qt, so both are checked; a reader could
        // otherwise be told both or neither.
        EXPECT_EQ(state.expanded, open);
        EXPECT_EQ(state.collapsed, !open);
        EXPECT_FALSE(state.checkable);
        EXPECT_FALSE(state.checked);
    }
}

TEST_F(WinPlayerFullScreenTest, TheTitleNoticeErrorAndSubtitleSwitchAreOnTheReadersTree) {
    showEverything(QSize(1280, 720));
    engine.script({.subtitlesEnabled = true});
    fixture->settle();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&fixture->view());
    ASSERT_NE(root, nullptr);
    // Collects names by role, because the point is how a text is announced: an alert is read out
    // when it appears, while static text waits to be visited.
    const auto withRole = [&](QAccessible::Role role) {
        QStringList found;
        for (QAccessibleInterface* node : kxtest::readableNodes(root))
            if (node->role() == role)
                found << node->text(QAccessible::Name);
        return found;
    };
    const QString title = screen->property("titleText").toString();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(withRole(QAccessible::StaticText).contains(title));
    // Makes sure that the resume notice is really there, so the single alert counted below is this
    // one and not an error.
    ASSERT_GT(screen->resumeSec(), 0);
    const QStringList notices = withRole(QAccessible::AlertMessage);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices.first().isEmpty());

    const QList<QAccessibleInterface*> toggles = kxtest::readableNamed(root, QStringLiteral("Phụ đề"));
    ASSERT_EQ(toggles.size(), 1);
    QAccessibleInterface* toggle = toggles.first();
    ASSERT_TRUE(screen->subtitlesOn());
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(toggle->state().checked);
    engine.calls.clear();
    ASSERT_TRUE(kxtest::readerPress(toggle));
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("setSubtitlesEnabled:off")}));
    // The press alone leaves the switch as it was; it turns once the engine reports that subtitles
    // are off.
    engine.script({.subtitlesEnabled = false});
    fixture->settle();
    EXPECT_FALSE(toggle->state().checked);
    // A click asks the player; the switch shows what the player then has.
    engine.calls.clear();
    kxtest::clickItem(&fixture->view(), item("toggle-Phụ đề"));
    fixture->settle();
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("setSubtitlesEnabled:on")}));
    // The engine has been asked but has not answered, so the switch still shows off. Showing on
    // here would claim subtitles that are not there.
    EXPECT_FALSE(toggle->state().checked);

    engine.script({.error = PlayerError{QStringLiteral("E"), QStringLiteral("Không phát được.")}});
    fixture->settle();
    EXPECT_TRUE(withRole(QAccessible::AlertMessage).contains(QStringLiteral("Không phát được.")));
}

// The lift tells the engine how far to raise the subtitle line, as a percentage of the window's
// height. It follows the bar: set while the bar shows, 0 when it hides and 0 when the screen goes.
TEST_F(WinPlayerScreenTest, TheSubtitleLineStandsAboveTheBarWhileItShows) {
    show(baseArgs(), QSize(1280, 720));
    setState(PlayerState::playing);
    fixture->settle();
    ASSERT_FALSE(engine.lifts.isEmpty());
    const double bar = item("bottom-bar")->height();
    // Rounded up so that the line clears the bar: a bar 90 high in a window of 720 is 12.5 percent
    // and becomes 13.
    const int shownLift = int(std::ceil(100 * bar / 720));
    EXPECT_GT(shownLift, 0);
    EXPECT_EQ(engine.lifts.last(), shownLift);
    clock->advance(5000);
    fixture->settle();
    ASSERT_FALSE(screen->controlsShown());
    EXPECT_EQ(engine.lifts.last(), 0);
    screen->poke();
    // Checked right after poke(), with no settling in between: the lift must change with the
    // controls and not after their slide.
    EXPECT_EQ(engine.lifts.last(), shownLift);
    // Gone, the screen leaves the engine's subtitles in their own place.
    fixture.reset();
    screen.reset();
    // The engine outlives the screen here, so a lift left behind would keep subtitles raised with
    // no bar under them.
    EXPECT_EQ(engine.lifts.last(), 0);
}

}  // namespace

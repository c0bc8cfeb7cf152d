// The shared player's host (placement, mini window, drag to close, end check, account
// rule) and its inline and mini frames.
#include "../player_screen/win_player_fakes.h"
#include "control_geometry.h"
#include "core/layout/form_factor.h"
#include "services/session/session_controller.h"
#include "services/player/shared_playback_view.h"
#include "services/player/shared_player_controller.h"
#include "features/player/shared_player_frame.h"
#include "features/player/shared_player_host.h"
#include "services/player/shared_player_providers.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"
#include "ui/frame_scheduler.h"
#include "ui/snack_bar_messenger.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTest>

using kx::SharedPhase;
using kx::SharedPlaybackView;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

// The signed-in session as the test sets it.
class TestSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    std::optional<kx::SignedIn> build(kx::Ref&) override { return signedIn(QStringLiteral("u1"), true, false); }
    static kx::SignedIn signedIn(const QString& id, bool vip, bool superadmin) {
        kx::SignedIn session;
        session.user.id = id;
        session.vip.isVip = vip;
        session.vip.isSuperadmin = superadmin;
        return session;
    }
};
const kx::NotifierProvider<TestSession> testSessionProvider("testSessionProvider",
                                                            [] { return std::make_unique<TestSession>(); });

class SharedHostTest : public ::testing::Test {
protected:
    SharedHostTest() {
        host.setContainer(&container);
        host.setAreaWidth(1400);
        host.setAreaHeight(900);
        host.setBottomInset(0);
        host.begin();
    }

    std::shared_ptr<kx::FrameScheduler> frames =
        std::make_shared<kx::FrameScheduler>(kx::FrameScheduler::Pacing::manual);
    kx::ProviderContainer container{{
        kx::frameSchedulerProvider.overrideWithValue(frames),
        kx::sharedPlayerSupportedProvider.overrideWithValue(true),
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::signedInProvider.overrideWith([](kx::Ref& ref) { return ref.watch(testSessionProvider); }),
    }};
    kx::SharedPlayerHostState host;
    int closes = 0;

    void publish(SharedPhase phase, std::optional<QString> message = std::nullopt) {
        SharedPlaybackView view;
        view.phase = phase;
        view.message = std::move(message);
        view.onClose = [this] { ++closes; };
        container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    }
    void play(const QString& alias) { container.notifier(kx::sharedPlayerControllerProvider).play(alias, QStringLiteral("e1")); }
    void drag(std::initializer_list<double> dys) {
        host.dragStart();
        for (double dy : dys)
            host.dragUpdate(0, dy);
        host.dragEnd();
    }
};

TEST_F(SharedHostTest, PlacementFollowsTheLocationAndTheMiniWindowSitsInTheCorner) {
    host.setLocation(QStringLiteral("/tim-kiem"));
    EXPECT_EQ(host.placementName(), "hidden");
    play(QStringLiteral("a"));
    host.setLocation(QStringLiteral("/phim/a?tap=2"));
    EXPECT_EQ(host.placementName(), "inline");
    host.setLocation(QStringLiteral("/tim-kiem"));
    EXPECT_EQ(host.placementName(), "mini");
    EXPECT_DOUBLE_EQ(host.miniWidth(), 360);
    EXPECT_DOUBLE_EQ(host.miniHeight(), 202.5);
    EXPECT_DOUBLE_EQ(host.miniX() + host.miniWidth(), 1400 - 16);
    host.setBottomInset(56);
    EXPECT_DOUBLE_EQ(host.miniY() + host.miniHeight(), 900 - 56 - 16);
    container.notifier(kx::sharedPlayerControllerProvider).enterFullscreen();
    EXPECT_EQ(host.placementName(), "fullscreen");
}

TEST(SharedMiniOffsetTest, TheOffsetStaysInsideTheMargins) {
    const QSizeF mini(360, 202.5);
    EXPECT_EQ(kx::clampMiniOffset({-5, 50}, {1400, 900}, mini, 0), QPointF(0, 50));
    EXPECT_EQ(kx::clampMiniOffset({5000, 5000}, {1400, 900}, mini, 40), QPointF(1400 - 360 - 32, 900 - 202.5 - 32 - 40));
    // A window too small for the margins pins the window at its home corner.
    EXPECT_EQ(kx::clampMiniOffset({120, 80}, {380, 220}, mini, 0), QPointF(0, 0));
}

TEST_F(SharedHostTest, ADragFarEnoughPastTheBottomClosesSummedOverExcursions) {
    play(QStringLiteral("a"));
    host.setLocation(QStringLiteral("/tim-kiem"));
    publish(SharedPhase::playing);
    drag({20, 27});  // 47 below the lowest position
    EXPECT_EQ(closes, 0);
    drag({48});
    EXPECT_EQ(closes, 1);
    // Only the parts below the lowest position count, summed over a drag's excursions:
    // 30 down, then up 100 and down 82 (never below) gives 30.
    closes = 0;
    drag({30, -100, 82});
    EXPECT_EQ(closes, 0);
    drag({18});  // back to the lowest position
    // 30 down, up 40, down 58 (18 below): 48.
    drag({30, -40, 58});  // 30 + 18
    EXPECT_EQ(closes, 1);
}

TEST_F(SharedHostTest, AMiniPlayerThatEndsBadlyClosesOnceAfterTheFrame) {
    play(QStringLiteral("a"));
    host.setLocation(QStringLiteral("/tim-kiem"));
    publish(SharedPhase::loading);
    publish(SharedPhase::stopped, QStringLiteral("Tài khoản đang xem phim trên thiết bị khác nên phim đã dừng."));
    publish(SharedPhase::failed, QStringLiteral("x"));
    EXPECT_TRUE(host.checkPending());
    EXPECT_EQ(closes, 0);
    frames->finishFrame();
    ASSERT_TRUE(runUntil([&] { return closes > 0; }));
    runFor(20);
    EXPECT_EQ(closes, 1);
    // Inline the frame shows the outcome with its actions.
    closes = 0;
    host.setLocation(QStringLiteral("/phim/a"));
    publish(SharedPhase::stopped, QStringLiteral("y"));
    frames->finishFrame();
    runFor(30);
    EXPECT_EQ(closes, 0);
}

TEST_F(SharedHostTest, TheAccountRuleClosesOnSignOutAnotherUserOrLostVip) {
    struct Case {
        const char* name;
        std::optional<kx::SignedIn> next;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"VIP refresh that keeps VIP", TestSession::signedIn(QStringLiteral("u1"), true, false), false},
        {"super-admin without VIP", TestSession::signedIn(QStringLiteral("u1"), false, true), false},
        {"VIP lost", TestSession::signedIn(QStringLiteral("u1"), false, false), true},
        {"another user", TestSession::signedIn(QStringLiteral("u2"), true, false), true},
        {"signed out", std::nullopt, true},
    };
    for (const Case& c : cases) {
        container.notifier(testSessionProvider).setState(TestSession::signedIn(QStringLiteral("u1"), true, false));
        play(QStringLiteral("a"));
        publish(SharedPhase::playing);
        closes = 0;
        auto next = c.next;
        if (next)
            next->vip.daysLeft = 30;  // a refresh always differs
        container.notifier(testSessionProvider).setState(next);
        EXPECT_EQ(closes, c.closes ? 1 : 0) << c.name;
    }
}

TEST_F(SharedHostTest, ClosingWithoutAViewClearsTheController) {
    play(QStringLiteral("a"));
    host.close();
    EXPECT_FALSE(container.read(kx::sharedPlayerControllerProvider).has_value());
}

// Leaving the full-screen player: the row of the episode playing now when the player
// moved on, else the opener, else (the opener made anew) what stands where it stood.
TEST(SharedHostFocusTest, LeavingFullScreenFocusesThePlayingRowElseTheOpener) {
    kxtest::QmlViewFixture fixture(QSize(800, 600));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("FullscreenReturnSample.qml"))))
        << fixture.errors().toStdString();
    QQuickItem* root = fixture.root();
    QQuickItem* opener = fixture.find(QStringLiteral("opener"));
    QQuickItem* row2 = fixture.find(QStringLiteral("row-e2"));
    const auto placeOf = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    struct Case {
        const char* what;
        QQuickItem* opener;
        QString openedOn, playing;
        const char* wanted;  // null: none, the guard mends
    };
    const Case cases[] = {
        {"played on by itself", row2, "e2", "e3", "row-e3"},
        {"another chosen in the player", opener, "e2", "e1", "row-e1"},
        {"the same episode", opener, "e2", "e2", "opener"},
        {"the playing row out of sight", opener, "e2", "e9", "opener"},
        {"nothing playing", row2, "e2", "", "row-e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kx::FullscreenOpener from{c.opener, placeOf(c.opener), c.openedOn};
        QQuickItem* target = kx::focusAfterFullscreen(root, from, c.playing, 4);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->objectName(), QLatin1String(c.wanted));
    }
    // The opener made anew (the inline player is, as full screen ends): what stands at
    // its place, once something does.
    auto* gone = new QQuickItem(root);
    gone->setSize(QSizeF(200, 40));
    gone->setPosition(QPointF(300, 500));
    const kx::FullscreenOpener made{gone, placeOf(gone), QStringLiteral("e2")};
    delete gone;
    EXPECT_EQ(kx::focusAfterFullscreen(root, made, QStringLiteral("e2"), 4), nullptr);
    const kx::FullscreenOpener atOpener{nullptr, placeOf(opener), QStringLiteral("e2")};
    EXPECT_EQ(kx::focusAfterFullscreen(root, atOpener, QStringLiteral("e2"), 4), opener);
    // An opener still there that cannot take the focus is left to the focus guard.
    row2->setVisible(false);
    EXPECT_EQ(kx::focusAfterFullscreen(root, {row2, placeOf(row2), QStringLiteral("e2")}, QStringLiteral("e2"), 4),
              nullptr);
}

TEST(SharedFrameRulesTest, ShortVariantLabels) {
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"s1", "1080p · 60 FPS · 1,2 GB", "1080p 60fps"},
        {"s2", "720p · 1,0 GB · 30fps", "720p 30fps"},
        {"s3", "480p · 400 MB", "480p"},
        {"auto", "Tự chọn theo mạng", "Tự động"},
        {"s4", "Tự động · 1080p", "Tự động"},
    };
    for (const auto& [id, label, shortLabel] : cases)
        EXPECT_EQ(kx::sharedShortVariantLabel({id, label, std::nullopt}), shortLabel) << label.toStdString();
    EXPECT_EQ(kx::sharedSeekFlashText(10, true), "+10 giây");
    EXPECT_EQ(kx::sharedSeekFlashText(5, false), QStringLiteral("\u22125 giây"));
}

class SharedFrameTest : public ::testing::Test {
protected:
    SharedFrameTest() {
        frame.setContainer(&container);
        frame.setRouteOnTop([] { return true; });
        frame.setTimings(std::chrono::milliseconds(60), std::chrono::milliseconds(60), std::chrono::milliseconds(60),
                         std::chrono::milliseconds(20));
        frame.begin();
    }
    kx::ProviderContainer container;
    kxtest::ScriptedPlayerEngine engine;
    kx::SharedPlayerFrameState frame;
    QList<QString> picked;

    void publish(SharedPhase phase, bool withEngine = true) {
        SharedPlaybackView view;
        view.phase = phase;
        view.engine = withEngine ? &engine : nullptr;
        view.variants = {{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                         {QStringLiteral("s1"), QStringLiteral("1080p · 60 FPS · 1,2 GB"), std::nullopt}};
        view.selectedVariantId = QStringLiteral("s1");
        view.onSelectVariant = [this](const kx::PlayerVariantOption& option) { picked.append(option.id); };
        view.onRetry = [] {};
        view.onBuyVip = [] {};
        container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    }
    QStringList actionLabels() {
        QStringList labels;
        for (const QVariant& action : frame.messageActions())
            labels.append(action.toMap().value(QStringLiteral("label")).toString());
        return labels;
    }
};

TEST_F(SharedFrameTest, WhatTheFrameShowsByPhaseAndForm) {
    EXPECT_EQ(frame.kind(), "message");
    EXPECT_EQ(frame.messageText(), "Đang mở phim…");
    EXPECT_TRUE(frame.messageBusy());
    EXPECT_FALSE(frame.messageClosable());
    publish(SharedPhase::playing, false);
    EXPECT_EQ(frame.messageText(), "Đang mở phim…");
    // Loading shows the message over the engine's picture: the engine opens only once drawn.
    publish(SharedPhase::loading);
    EXPECT_EQ(frame.kind(), "message");
    EXPECT_TRUE(frame.messageBusy());
    EXPECT_EQ(frame.videoEngine(), &engine);
    EXPECT_EQ(frame.engine(), nullptr);
    publish(SharedPhase::stopped);
    EXPECT_EQ(frame.videoEngine(), nullptr);
    EXPECT_EQ(frame.messageText(), "Tài khoản đang xem phim trên thiết bị khác nên phim đã dừng.");
    EXPECT_EQ(actionLabels(), QStringList{"Xem tiếp ở đây"});
    publish(SharedPhase::vip);
    EXPECT_EQ(actionLabels(), QStringList{"Mua VIP"});
    frame.setMini(true);
    EXPECT_TRUE(actionLabels().isEmpty());
    frame.setHasBack(true);
    EXPECT_FALSE(frame.messageBack());
    publish(SharedPhase::playing);
    EXPECT_EQ(frame.kind(), "mini");
}

TEST_F(SharedFrameTest, ADoubleTapAtTheMiddleSeeksForwardAndASingleTapWaits) {
    // The controls' own hide delay well past the double tap's wait, so a busy machine
    // cannot hide them before the check below.
    frame.setTimings(std::chrono::milliseconds(2000), std::chrono::milliseconds(60), std::chrono::milliseconds(60),
                     std::chrono::milliseconds(20));
    publish(SharedPhase::playing);
    engine.script({.state = kx::PlayerState::playing});
    frame.doubleTapDown(200, 100);
    frame.tap();
    frame.doubleTap(400);
    EXPECT_EQ(engine.calls.filter("seekBy"), QStringList{"seekBy:10"});
    EXPECT_EQ(frame.flashText(), "+10 giây");
    EXPECT_FALSE(frame.flashLeft());
    runFor(40);
    EXPECT_TRUE(frame.controlsVisible()) << "the first tap of a double tap does nothing";
    frame.doubleTapDown(199, 100);
    frame.doubleTap(400);
    EXPECT_EQ(frame.flashText(), QStringLiteral("\u221210 giây"));
    EXPECT_TRUE(frame.flashLeft());
    ASSERT_TRUE(runUntil([&] { return frame.flashText().isEmpty(); }));
    frame.tap();
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
}

TEST_F(SharedFrameTest, TheHideTimerWaitsForADragARouteOnTopAndThePointerOnTheBar) {
    publish(SharedPhase::playing);
    engine.script({.state = kx::PlayerState::playing});
    frame.seekDragStart(10, 300);
    runFor(150);
    EXPECT_TRUE(frame.controlsVisible());
    frame.seekDragEnd();
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
    bool onTop = false;
    frame.setRouteOnTop([&] { return onTop; });
    frame.poke();
    runFor(150);
    EXPECT_TRUE(frame.controlsVisible());
    onTop = true;
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
    // Resting on the bar keeps the controls; leaving it hides them after the delay.
    frame.poke();
    frame.pointerOverBar(true);
    runFor(150);
    EXPECT_TRUE(frame.controlsVisible());
    frame.pointerOverBar(false);
    runFor(20);
    EXPECT_TRUE(frame.controlsVisible());
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
}

TEST_F(SharedFrameTest, AnEpisodeSlowerToStartThanTheHideDelayHidesTheControlsOnceItPlays) {
    // The delay (60 ms here) runs out while the episode still opens, then while it buffers.
    publish(SharedPhase::playing);
    engine.script({.state = kx::PlayerState::opening});
    frame.poke();
    runFor(200);
    engine.script({.state = kx::PlayerState::buffering});
    runFor(200);
    EXPECT_TRUE(frame.controlsVisible());
    engine.script({.state = kx::PlayerState::playing});
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
}

TEST_F(SharedFrameTest, ErrorsStopMessagesAndTheQualityMenu) {
    publish(SharedPhase::playing);
    engine.script({.state = kx::PlayerState::playing, .error = kx::PlayerError{"X", "Hết hạn", true, false}});
    EXPECT_EQ(frame.overlay(), "controls");
    EXPECT_TRUE(frame.spinner());
    EXPECT_TRUE(frame.messageText().isEmpty());
    engine.script({.error = kx::PlayerError{"X", "Lỗi mạng", false, false}});
    EXPECT_EQ(frame.overlay(), "error");
    EXPECT_EQ(frame.messageText(), "Lỗi mạng");
    EXPECT_EQ(actionLabels(), QStringList{"Thử lại"});
    engine.script({.stopMessage = QString()});
    EXPECT_EQ(frame.overlay(), "stop");
    EXPECT_EQ(frame.messageText(), "Đã dừng phát.");
    EXPECT_EQ(frame.qualityLabel(), "1080p 60fps");
    frame.variantMenuOpened();
    frame.variantMenuClosed(QStringLiteral("s1"));
    frame.variantMenuOpened();
    frame.variantMenuClosed(QString());
    EXPECT_EQ(picked, QStringList{"s1"});
}

TEST_F(SharedFrameTest, SubtitlesStandAboveTheBottomBarWhileTheControlsShow) {
    const auto lifts = [&] { return engine.calls.filter(QStringLiteral("setSubtitleLift")); };
    frame.setFrameHeight(360);
    publish(SharedPhase::playing);
    engine.script({.state = kx::PlayerState::playing, .positionSec = 1, .durationSec = 30});
    EXPECT_EQ(frame.subtitleLift(), 25);  // the 88 high bar over 360
    EXPECT_EQ(lifts(), QStringList{"setSubtitleLift:25"});
    engine.script({.positionSec = 2});
    engine.script({.positionSec = 3});
    EXPECT_EQ(lifts().size(), 1) << "asked again without a change";
    ASSERT_TRUE(runUntil([&] { return !frame.controlsVisible(); }));
    EXPECT_EQ(lifts(), (QStringList{"setSubtitleLift:25", "setSubtitleLift:0"}));
    frame.poke();
    EXPECT_EQ(lifts().last(), "setSubtitleLift:25");
    frame.setFrameHeight(150);  // a low frame: never above the middle
    EXPECT_EQ(lifts().last(), "setSubtitleLift:50");
    // A message over the video, or the mini form: the subtitles in their own place.
    engine.script({.error = kx::PlayerError{"X", "Lỗi mạng", false, false}});
    EXPECT_EQ(lifts().last(), "setSubtitleLift:0");
    engine.script({.error = kx::PlayerError{"X", "Hết hạn", true, false}});
    EXPECT_EQ(lifts().last(), "setSubtitleLift:50");
    frame.setMini(true);
    EXPECT_EQ(lifts().last(), "setSubtitleLift:0");
    frame.setMini(false);
    // Another engine: the first one's subtitles go back down before the second is lifted.
    kxtest::ScriptedPlayerEngine other;
    SharedPlaybackView view = *frame.shownView();
    view.engine = &other;
    container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    EXPECT_EQ(lifts().last(), "setSubtitleLift:0");
    EXPECT_EQ(other.calls.filter(QStringLiteral("setSubtitleLift")), QStringList{"setSubtitleLift:50"});
    // A frame that goes away (full screen, another page) leaves the engine's subtitles down.
    {
        kx::SharedPlayerFrameState second;
        second.setContainer(&container);
        second.setFrameHeight(360);
        second.begin();
        EXPECT_EQ(other.calls.filter(QStringLiteral("setSubtitleLift")).last(), "setSubtitleLift:25");
    }
    EXPECT_EQ(other.calls.filter(QStringLiteral("setSubtitleLift")).last(), "setSubtitleLift:0");
}

TEST_F(SharedFrameTest, ALateThumbnailTrackIsDropped) {
    auto loader = std::make_shared<kxtest::HeldThumbnailLoader>();
    kx::ProviderContainer own{{kx::sharedThumbnailLoaderProvider.overrideWithValue(
        std::static_pointer_cast<kx::ThumbnailTrackLoader>(loader))}};
    kx::SharedPlayerFrameState inlineFrame;
    inlineFrame.setContainer(&own);
    inlineFrame.begin();
    SharedPlaybackView view;
    view.phase = SharedPhase::playing;
    view.engine = &engine;
    own.read(kx::sharedPlaybackViewProvider)->setValue(view);
    kx::PlaybackRequest request;
    request.thumbnails = kx::PlaybackThumbnails{QStringLiteral("https://a/s.jpg"), QStringLiteral("https://a/1.vtt")};
    engine.script({.request = request});
    request.thumbnails->vtt = QStringLiteral("https://a/2.vtt");
    engine.script({.request = request});
    ASSERT_EQ(loader->loads.size(), 2);
    loader->answer(0, QStringLiteral("old.jpg"));
    runFor(20);
    EXPECT_TRUE(inlineFrame.cues().isEmpty());
    loader->answer(1, QStringLiteral("new.jpg"));
    ASSERT_TRUE(runUntil([&] { return !inlineFrame.cues().isEmpty(); }));
    EXPECT_EQ(inlineFrame.cues().first().image, "new.jpg");
}

// The frames as views: the play button's size, the flash at the middle, a picture.
class SharedFrameViewTest : public ::testing::Test {
protected:
    SharedFrameViewTest() { kx::ProviderContainer::setGlobal(&container); }
    ~SharedFrameViewTest() override { kx::ProviderContainer::setGlobal(nullptr); }
    kx::ProviderContainer container;
    kxtest::ScriptedPlayerEngine engine;

    void publish(SharedPhase phase) {
        SharedPlaybackView view;
        view.phase = phase;
        view.engine = &engine;
        view.title = QStringLiteral("Hồ Ly Trắng Bạc · Tập 1");
        view.variants = {{QStringLiteral("s1"), QStringLiteral("1080p · 60 FPS · 1,2 GB"), std::nullopt}};
        view.onClose = [] {};
        view.onRetry = [] {};
        view.onBuyVip = [] {};
        if (phase == SharedPhase::vip)
            view.message = QStringLiteral("Cần gói VIP để xem phim");
        if (phase == SharedPhase::failed)
            view.message = QStringLiteral("Không phát được phim.");
        view.canRetry = true;
        container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    }

    // The inline frame in `fixture`, loaded and settled: its state, or none when it failed.
    static kx::SharedPlayerFrameState* loadFrame(kxtest::QmlViewFixture& fixture) {
        if (!fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/SharedPlayerFrame.qml")))) {
            ADD_FAILURE() << fixture.errors().toStdString();
            return nullptr;
        }
        fixture.settle();
        return fixture.root()->property("frameState").value<kx::SharedPlayerFrameState*>();
    }
    // The frame over an episode playing ten seconds in, with its subtitles on.
    kx::SharedPlayerFrameState* loadPlayingFrame(kxtest::QmlViewFixture& fixture) {
        engine.script({.state = kx::PlayerState::playing, .positionSec = 10, .durationSec = 1420, .hasSubtitles = true,
                       .subtitlesEnabled = true});
        publish(SharedPhase::playing);
        return loadFrame(fixture);
    }
};

TEST_F(SharedFrameViewTest, InlineFrameViews) {
    engine.script({.state = kx::PlayerState::paused, .positionSec = 754, .durationSec = 1420, .bufferedToSec = 900,
                   .hasSubtitles = true});
    publish(SharedPhase::playing);
    for (const auto& [width, button] : std::vector<std::pair<int, double>>{{960, 64}, {280, 44}}) {
        kxtest::QmlViewFixture fixture(QSize(width, width * 9 / 16));
        ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/SharedPlayerFrame.qml"))))
            << fixture.errors().toStdString();
        fixture.settle();
        QQuickItem* play = fixture.find(QStringLiteral("shared-inline-play"));
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(QQmlProperty::read(play, QStringLiteral("size")).toDouble(), button);
        if (width == 960) {
            fixture.grab(QStringLiteral("shared-inline-paused.png"));
            // The exact middle of the width, above the centre button.
            QTest::mouseDClick(&fixture.view(), Qt::LeftButton, {}, QPoint(width / 2, 80));
            ASSERT_TRUE(runUntil([&] { return engine.calls.contains("seekBy:10"); })) << engine.calls.join(",").toStdString();
            QQuickItem* flash = fixture.find(QStringLiteral("shared-inline-seek-flash"));
            ASSERT_NE(flash, nullptr);
            EXPECT_TRUE(flash->isVisible());
        }
    }
    for (SharedPhase phase : {SharedPhase::vip, SharedPhase::failed}) {
        publish(phase);
        kxtest::QmlViewFixture fixture(QSize(960, 540));
        ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/SharedPlayerFrame.qml"))));
        fixture.settle();
        fixture.grab(phase == SharedPhase::vip ? QStringLiteral("shared-inline-vip.png") : QStringLiteral("shared-inline-failed.png"));
        EXPECT_NE(fixture.find(phase == SharedPhase::vip ? QStringLiteral("shared-action-buyVip") : QStringLiteral("shared-action-retry")), nullptr);
    }
}

// While the episode plays and the controls have hidden, a reader still finds what plays
// and the play button; each button's actions are listed once, the click first; Return and
// Space on the play button act as a click, the focus staying on it as its name follows.
TEST_F(SharedFrameViewTest, WhilePlayingAReaderFindsTheTitleAndAPlayButtonThatKeysPress) {
    QAccessible::setActive(true);
    kxtest::QmlViewFixture fixture(QSize(960, 540));
    kx::SharedPlayerFrameState* frame = loadPlayingFrame(fixture);
    ASSERT_NE(frame, nullptr);
    frame->setTimings(std::chrono::milliseconds(60), std::chrono::milliseconds(60), std::chrono::milliseconds(60),
                      std::chrono::milliseconds(20));
    frame->poke();
    ASSERT_TRUE(runUntil([&] { return !frame->controlsVisible(); }));
    fixture.settle();

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    const auto readable = [&](const QString& name) { return kxtest::readableNamed(window, name); };
    EXPECT_EQ(readable(QStringLiteral("Hồ Ly Trắng Bạc · Tập 1")).size(), 1);
    ASSERT_EQ(readable(QStringLiteral("Tạm dừng")).size(), 1) << kxtest::readableNames(window).join(" | ").toStdString();

    struct Case {
        const char* name;
        QAccessible::Role role;
        QStringList actions;
        bool checked;
    };
    const QStringList press{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    const Case cases[] = {
        {"Tạm dừng", QAccessible::Button, press, false},
        {"Toàn màn hình", QAccessible::Button, press, false},
        {"Chất lượng", QAccessible::Button, press, false},
        {"Phụ đề", QAccessible::CheckBox,
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction(),
          QAccessibleActionInterface::setFocusAction()},
         true},
        {"Thanh tiến độ", QAccessible::Slider,
         {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
          QAccessibleActionInterface::setFocusAction()},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QAccessibleInterface*> found = readable(QString::fromUtf8(c.name));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first()->role(), c.role);
        EXPECT_EQ(kxtest::actionsOf(found.first()), c.actions);
        EXPECT_EQ(found.first()->state().checked, c.checked);
    }
    QAccessibleValueInterface* seek = readable(QStringLiteral("Thanh tiến độ")).first()->valueInterface();
    ASSERT_NE(seek, nullptr);
    EXPECT_DOUBLE_EQ(seek->currentValue().toDouble(), 10);
    EXPECT_DOUBLE_EQ(seek->maximumValue().toDouble(), 1420);
    // The switch's first action switches the subtitles, as a click does.
    kxtest::readerPress(readable(QStringLiteral("Phụ đề")).first());
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("setSubtitlesEnabled:off"))) << engine.calls.join(",").toStdString();

    // The keyboard: the play button takes the focus from Tab (the controls come back and
    // stay), and Return, then Space, press it.
    QQuickItem* play = fixture.find(QStringLiteral("shared-inline-play"));
    ASSERT_NE(play, nullptr);
    play->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runUntil([&] { return frame->controlsVisible(); }));
    runFor(200);
    EXPECT_TRUE(frame->controlsVisible()) << "the controls hid under the focus";
    const auto presses = [&] { return engine.calls.count(QStringLiteral("playOrPause")); };
    QTest::keyClick(&fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return presses() == 1; }));
    engine.script({.state = kx::PlayerState::paused});
    fixture.settle();
    EXPECT_EQ(fixture.view().activeFocusItem(), play);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(play)->text(QAccessible::Name), QStringLiteral("Phát"));
    QTest::keyClick(&fixture.view(), Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return presses() == 2; }));
    EXPECT_EQ(fixture.view().activeFocusItem(), play);
    QAccessible::setActive(false);
}

// The mini window: Tab reaches each of its three buttons, the title first, and the title
// opens from a reader's press, Return, Enter and Space.
TEST_F(SharedFrameViewTest, EveryButtonOfTheMiniWindowIsATabStopAndTheTitleOpensFromKeysAndReaders) {
    QAccessible::setActive(true);
    engine.script({.state = kx::PlayerState::playing, .positionSec = 10, .durationSec = 1420});
    publish(SharedPhase::playing);
    kxtest::QmlViewFixture fixture(QSize(360, 202));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("MiniFrameSample.qml"))))
        << fixture.errors().toStdString();
    fixture.settle();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QQuickItem* open = fixture.find(QStringLiteral("shared-mini-open"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(kxtest::accessibleName(open), QStringLiteral("Mở trang phim"));

    const auto focusedName = [&] {
        QQuickItem* item = fixture.view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    open->forceActiveFocus(Qt::TabFocusReason);
    QStringList walked{focusedName()};
    for (int i = 0; i < 3; ++i) {
        kxtest::pressKey(&fixture.view(), Qt::Key_Tab);
        walked << focusedName();
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("shared-mini-open"), QStringLiteral("shared-mini-play"),
                                   QStringLiteral("shared-close"), QStringLiteral("shared-mini-open")}));

    const auto opens = [&] { return fixture.root()->property("opens").toInt(); };
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    const QList<QAccessibleInterface*> named = kxtest::readableNamed(window, QStringLiteral("Mở trang phim"));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.first()->role(), QAccessible::Button);
    EXPECT_TRUE(named.first()->state().focusable);
    EXPECT_TRUE(kxtest::readerPress(named.first()));
    EXPECT_EQ(opens(), 1) << "a reader's press";
    int expected = 1;
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        open->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture.view(), key);
        EXPECT_EQ(opens(), ++expected) << "key " << key;
    }
    QAccessible::setActive(false);
}

// A play started on a title page: once the page has laid its player out in place of the
// watch button, the keyboard goes to the player's first control, or to the action of
// the message it shows instead; not while the watch button still stands, nor while the
// episode loads.
TEST_F(SharedFrameViewTest, APlayStartedOnThePageTakesTheKeyboardIntoItsPlayer) {
    kxtest::QmlViewFixture fixture(QSize(480, 600));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("StartedPlayerSample.qml"))))
        << fixture.errors().toStdString();
    fixture.settle();
    QQuickItem* root = fixture.root();
    QPointer<QQuickItem> opener = fixture.find(QStringLiteral("opener"));
    ASSERT_NE(opener, nullptr);
    const auto target = [&] {
        QQuickItem* found = kx::focusOnStartedPlayer(root, opener);
        return found ? found->objectName() : QStringLiteral("(none)");
    };
    publish(SharedPhase::loading);
    EXPECT_EQ(target(), "(none)") << "the watch button stands";
    root->setProperty("withPlayer", true);
    fixture.settle();
    EXPECT_EQ(target(), "(none)") << "the episode still loads";
    engine.script({.state = kx::PlayerState::playing, .positionSec = 1, .durationSec = 1420});
    publish(SharedPhase::playing);
    fixture.settle();
    EXPECT_EQ(target(), "shared-inline-play");
    publish(SharedPhase::vip);
    fixture.settle();
    EXPECT_EQ(target(), "shared-action-buyVip");
}

TEST_F(SharedFrameViewTest, TheSkipOfferKeepsOnePlaceOffTheBarWhileTheControlsComeAndGo) {
    kx::PlaybackRequest request;
    request.skipIntroSec = 85;
    engine.script({.request = request, .state = kx::PlayerState::playing, .positionSec = 10, .durationSec = 1420,
                   .hasSubtitles = true});
    publish(SharedPhase::playing);
    kxtest::QmlViewFixture fixture(QSize(960, 540));
    kx::SharedPlayerFrameState* frame = loadFrame(fixture);
    ASSERT_NE(frame, nullptr);
    frame->poke();
    fixture.settle();
    ASSERT_TRUE(frame->controlsVisible());
    QQuickItem* skip = fixture.find(QStringLiteral("shared-inline-skip-intro"));
    ASSERT_TRUE(skip && skip->isVisible());
    const auto sceneRect = [](const QQuickItem* item) { return item->mapRectToScene(QRectF(QPointF(), item->size())); };
    const QRectF withControls = sceneRect(skip);
    std::vector<kxtest::NamedControl> bar;
    for (const char* name : {"shared-inline-subtitles", "shared-inline-fullscreen", "shared-inline-variant",
                             "shared-inline-seekbar"}) {
        QQuickItem* control = fixture.find(QString::fromLatin1(name));
        ASSERT_TRUE(control && control->isVisible()) << name;
        bar.push_back({QString::fromLatin1(name), sceneRect(control), control});
    }

    ASSERT_TRUE(runUntil([&] { return !frame->controlsVisible(); }));
    fixture.settle();
    ASSERT_TRUE(skip->isVisible());
    EXPECT_EQ(sceneRect(skip), withControls);
    for (const kxtest::NamedControl& control : bar)
        EXPECT_FALSE(sceneRect(skip).intersects(control.rect)) << control.name.toStdString();
}

// While the controls are hidden, the centre button and the bar are only drawn clear: a
// press on them is a press on the picture. A tap brings the controls back and presses
// nothing under it, a double tap seeks by the half of the picture it falls on; once the
// controls show, the same spot presses its own button.
TEST_F(SharedFrameViewTest, APressOnTheHiddenControlsIsAPressOnThePicture) {
    kxtest::QmlViewFixture fixture(QSize(960, 540));
    kx::SharedPlayerFrameState* frame = loadPlayingFrame(fixture);
    ASSERT_NE(frame, nullptr);
    // Hidden only by a tap here, so a loaded machine cannot hide them between the checks.
    frame->setTimings(std::chrono::milliseconds(60000), std::chrono::milliseconds(60), std::chrono::milliseconds(60),
                      std::chrono::milliseconds(20));
    const auto hide = [&] {
        frame->poke();
        frame->tap();
        return runUntil([&] { return !frame->controlsVisible(); });
    };
    const auto pointOn = [&](const char* name, double across) {
        QQuickItem* item = fixture.find(QString::fromLatin1(name));
        return item ? item->mapToScene(QPointF(item->width() * across, item->height() / 2)).toPoint() : QPoint(-1, -1);
    };
    struct Case {
        const char* control;
        double across;  // where on it, as a share of its width
        const char* pressCall;  // what pressing it while shown calls
        const char* seek;  // what a double tap there seeks
    };
    for (const Case& c : {Case{"shared-inline-play", 0.5, "playOrPause", "seekBy:10"},
                          Case{"shared-inline-subtitles", 0.5, "setSubtitlesEnabled:off", "seekBy:10"},
                          Case{"shared-inline-seekbar", 0.1, "seekTo", "seekBy:-10"}}) {
        SCOPED_TRACE(c.control);
        const QPoint at = pointOn(c.control, c.across);
        ASSERT_NE(at, QPoint(-1, -1));
        engine.calls.clear();
        ASSERT_TRUE(hide());
        fixture.settle();
        QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(runUntil([&] { return frame->controlsVisible(); }));
        runFor(60);
        EXPECT_TRUE(engine.calls.filter(QString::fromLatin1(c.pressCall)).isEmpty()) << engine.calls.join(",").toStdString();

        ASSERT_TRUE(hide());
        fixture.settle();
        QTest::mouseDClick(&fixture.view(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(runUntil([&] { return engine.calls.contains(QString::fromLatin1(c.seek)); }))
            << engine.calls.join(",").toStdString();
        EXPECT_TRUE(engine.calls.filter(QString::fromLatin1(c.pressCall)).isEmpty()) << engine.calls.join(",").toStdString();
    }
    // Shown, the play button takes the press itself.
    engine.calls.clear();
    frame->poke();
    fixture.settle();
    ASSERT_TRUE(frame->controlsVisible());
    runFor(600);  // past the double-click time of the clicks above
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, pointOn("shared-inline-play", 0.5));
    ASSERT_TRUE(runUntil([&] { return engine.calls.contains(QStringLiteral("playOrPause")); }))
        << engine.calls.join(",").toStdString();
}

// With the controls hidden the bar is only drawn clear: nothing in it may keep the window
// drawing between the video's own frames.
TEST_F(SharedFrameViewTest, AHiddenBarDrawsNothingWhileThePictureStandsStill) {
    engine.script({.state = kx::PlayerState::playing, .positionSec = 10, .durationSec = 1420, .bufferedToSec = 60});
    publish(SharedPhase::playing);
    kxtest::QmlViewFixture fixture(QSize(960, 540));
    kx::SharedPlayerFrameState* frame = loadFrame(fixture);
    ASSERT_NE(frame, nullptr);
    QQuickItem* timeline = fixture.find(QStringLiteral("shared-inline-timeline"));
    ASSERT_NE(timeline, nullptr);
    frame->poke();
    fixture.settle();
    ASSERT_TRUE(frame->controlsVisible());
    EXPECT_TRUE(timeline->property("running").toBool()) << "the sheen runs while the bar shows";

    ASSERT_TRUE(runUntil([&] { return !frame->controlsVisible(); }));
    fixture.settle();
    EXPECT_FALSE(timeline->property("running").toBool());
    // The bar's fade takes its own frames, later on a loaded machine: wait for a quiet
    // spell, which never comes while something keeps the window drawing.
    int frames = 0;
    QObject::connect(&fixture.view(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    bool quiet = false;
    for (int spell = 0; spell < 12 && !quiet; ++spell) {
        frames = 0;
        runFor(250);
        quiet = frames == 0;
    }
    ASSERT_TRUE(quiet) << "the window kept drawing under a still picture";
    // A running animation draws every frame, some 60 a second; a loaded machine may still
    // hand over a late frame of the fade, so a stray one or two are not a fault.
    runFor(1000);
    EXPECT_LE(frames, 2) << "the window kept drawing under a still picture";

    frame->poke();
    fixture.settle();
    EXPECT_TRUE(timeline->isVisible() && timeline->property("running").toBool());
}

}  // namespace

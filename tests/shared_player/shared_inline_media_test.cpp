// The inline frame on its real QML layout over the real libmpv engine (no picture, no
// audio device) playing the stand-in service's media, pressed with real mouse clicks.
// Needs the media of scripts/make-media (CTest's fixture); skips without it.
#include "../player_screen/win_player_fakes.h"
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "services/player/shared_playback_view.h"
#include "services/player/shared_player_controller.h"
#include "features/player/shared_player_frame.h"
#include "services/player/shared_player_providers.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_media.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlProperty>
#include <QStyleHints>
#include <QTest>

using kx::PlayerState;
using kx::SharedPhase;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

// Looks the frame up by object name and reads its state out of the QML property. The result is
// null when the frame is not found or the property holds no such object, so callers check it
// before use.
kx::SharedPlayerFrameState* inlineFrameState(const kxtest::QmlViewFixture& fixture) {
    QQuickItem* frame = fixture.find(QStringLiteral("shared-inline-frame"));
    return frame ? qobject_cast<kx::SharedPlayerFrameState*>(QQmlProperty::read(frame, QStringLiteral("frameState")).value<QObject*>())
                 : nullptr;
}

// A shown text under the window's overlay, where tooltips and menus live.
bool overlayShowsText(QQuickWindow& window, const QString& text) {
    return kxtest::visibleInWindow(window, [&](QQuickItem* item) {
               // The class is matched by name, since Qt keeps QQuickText in its private headers.
               if (!item->inherits("QQuickText") || item->property("text").toString() != text)
                   return false;
               // An item reports only its own opacity, so a label inside a faded-out tooltip still
               // says 1. Each parent up to the root has to be looked at as well.
               for (QQuickItem* up = item; up; up = up->parentItem()) {
                   if (!up->isVisible() || up->opacity() <= 0)
                       return false;
               }
               return true;
           }) != nullptr;
}

// SetUp starts the service and its media. The test then makes an engine, publishes a view that
// points at it, and loads the QML, in that order. TearDown takes these apart from the view
// inwards.
class SharedInlineMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        // A skip here ends SetUp, but TearDown still runs, so it has to cope with an engine and a
        // fixture that were never made.
        if (mediaDir.isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        kx::ProviderContainer::setGlobal(&container);
        service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
        // A return of zero counts as a failure to listen. The assert then leaves SetUp before the
        // media is made, and the test body does not run.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        media = std::make_unique<devservice::DevMedia>(*service, mediaDir);
    }
    void TearDown() override {
        // The view goes first because its QML works on the engine through a bare pointer. The
        // engine is disposed of and awaited before it is deleted, and the global container is
        // cleared last.
        fixture.reset();
        if (engine)
            kxtest::await(engine->dispose());
        engine.reset();
        kx::ProviderContainer::setGlobal(nullptr);
    }

    // Replaces the engine member. A second call would delete the former engine without awaiting
    // its dispose, so the caller disposes of that one first.
    kx::MpvPlayerEngine& makeEngine() {
        kx::MpvPlayerEngineOptions options;
        // The authority comes from the same test set as the service's keys, so the engine can
        // verify the service's certificate.
        options.tlsCaFile = kxtest::testTls().caPath;
        options.nullAudio = true;
        engine = std::make_unique<kx::MpvPlayerEngine>(std::move(options));
        return *engine;
    }
    // Both kinds name the same film, episode and source; the kind decides the address and where
    // the subtitles come from. It reads the media member, so SetUp must have got that far.
    kx::PlaybackRequest request(kx::SourceKind kind) const {
        kx::PlaybackRequest r;
        r.movieId = QStringLiteral("m1");
        r.episodeId = QStringLiteral("e1");
        r.sourceId = QStringLiteral("s1");
        r.kind = kind;
        r.title = QStringLiteral("Phim thử");
        if (kind == kx::SourceKind::mkv) {
            r.url = media->mkvUrl(QStringLiteral("s1"));  // the file's own subtitle track
        } else {
            r.url = media->hlsUrl(QStringLiteral("s1"));
            QString subtitle = r.url;
            // The subtitle address is the playlist's with its file name swapped: ".../master.m3u8"
            // becomes ".../subtitle.ass". Were that name absent, the replace would change nothing
            // and the subtitle address would be the playlist itself.
            subtitle.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
            r.subtitleUrl = subtitle;
        }
        return r;
    }
    // Call it after makeEngine: the view takes the engine's bare pointer as it is now, and a later
    // engine needs a new publish.
    void publish() {
        kx::SharedPlaybackView view;
        view.phase = SharedPhase::playing;
        view.engine = engine.get();
        view.title = QStringLiteral("Phim thử · Tập 1");
        view.variants = {{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                         {QStringLiteral("s1"), QStringLiteral("1080p · 60 FPS · 1,2 GB"), std::nullopt}};
        view.selectedVariantId = QStringLiteral("s1");
        view.onClose = [] {};
        view.onSelectVariant = [](const kx::PlayerVariantOption&) {};
        container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    }

    // Members are destroyed in reverse order, so the media goes before the service it was built
    // on, and the container outlasts them all.
    kx::ProviderContainer container;
    QString mediaDir;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevMedia> media;
    std::unique_ptr<kx::MpvPlayerEngine> engine;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

// Tapping the video brings the controls back; a press on a bar button then does only what
// the button says: the stream goes on from where it was and the controls stay.
TEST_F(SharedInlineMediaTest, ABarButtonPressedAfterATapOnTheVideoKeepsThePosition) {
    struct Case {
        const char* name;
        kx::SourceKind kind;
        const char* button;
    };
    // Two kinds of stream by two buttons. Every round builds its own engine and view, so no
    // position or subtitle setting carries over.
    const std::vector<Case> cases = {
        {"Matroska, subtitles", kx::SourceKind::mkv, "shared-inline-subtitles"},
        {"HLS, subtitles", kx::SourceKind::hls, "shared-inline-subtitles"},
        {"Matroska, full screen", kx::SourceKind::mkv, "shared-inline-fullscreen"},
        {"HLS, full screen", kx::SourceKind::hls, "shared-inline-fullscreen"},
    };
    kx::SharedPlayerController& controller = container.notifier(kx::sharedPlayerControllerProvider);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.play(QStringLiteral("a"), QStringLiteral("e1"));
        makeEngine();
        publish();
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(960, 540));
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/SharedPlayerFrame.qml"))))
            << fixture->errors().toStdString();
        kx::SharedPlayerFrameState* frame = inlineFrameState(*fixture);
        ASSERT_NE(frame, nullptr);
        kxtest::await(engine->open(request(c.kind)));
        // Three seconds in, a jump back to the start shows up as a position below the one noted
        // before the press.
        ASSERT_TRUE(runUntil([&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 3; },
                             20000));
        ASSERT_TRUE(engine->status().hasSubtitles);
        // The steps below wait about three seconds in all, so a stream longer than 20 seconds
        // cannot reach its end by playing normally.
        ASSERT_GT(engine->status().durationSec, 20);

        // The controls hid while playing; a tap on the video shows them again.
        frame->setTimings(std::chrono::milliseconds(100), std::chrono::milliseconds(700), std::chrono::milliseconds(6000),
                          std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
        // The first timing is the hide delay. At 100 ms the controls vanish quickly, which gives
        // the tap something to bring back.
        frame->poke();
        ASSERT_TRUE(runUntil([&] { return !frame->controlsVisible(); }));
        // The longer delay covers the way to the button: 300 ms after the tap, 11 moves of 30 ms
        // and 800 ms of rest make 1430 ms, well under 3000.
        frame->setTimings(std::chrono::milliseconds(3000), std::chrono::milliseconds(700), std::chrono::milliseconds(6000),
                          std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
        // The point lies clear of the centre button and the bar, so the click lands on the
        // picture.
        QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, QPoint(300, 120));
        ASSERT_TRUE(runUntil([&] { return frame->controlsVisible(); }));
        runFor(300);

        QQuickItem* button = fixture->find(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        // Noted before the pointer sets off, so the later position includes the travel, the rest
        // and the wait after the click: 330 + 800 + 1500 = 2630 ms of normal play.
        const double before = engine->status().positionSec;
        const bool subtitlesBefore = engine->status().subtitlesEnabled;
        // The pointer travels from the video over the seek bar to the button and rests
        // there until the tooltip shows, as a mouse does, before the click.
        kxtest::waitForLayout(&fixture->view());
        const QPoint target = kxtest::centreOf(button);
        for (int step = 0; step <= 10; ++step) {
            const QPoint from(300, 120);
            // Multiplying before dividing puts step 0 on the start and step 10 exactly on the
            // target. With a target at x = 900, step 5 gives 300 + 600 * 5 / 10 = 600.
            QTest::mouseMove(&fixture->view(), from + (target - from) * step / 10);
            runFor(30);
        }
        runFor(800);
        kxtest::clickItem(&fixture->view(), button);
        runFor(1500);

        EXPECT_NE(engine->status().state, PlayerState::ended);
        EXPECT_GE(engine->status().positionSec, before);
        // Normal play adds some 2.6 seconds, which leaves over a second of slack for a slow
        // machine, while a ten-second seek forward still fails.
        EXPECT_LT(engine->status().positionSec, before + 4) << "the press seeked";
        EXPECT_TRUE(frame->controlsVisible()) << "the press also counted as a tap on the video";
        // The subtitle button must flip the engine's setting, whichever way it stood. The
        // full-screen button is judged by the controller's state, as no host is here to change the
        // placement.
        if (QString::fromLatin1(c.button) == QStringLiteral("shared-inline-subtitles"))
            EXPECT_NE(engine->status().subtitlesEnabled, subtitlesBefore);
        else
            EXPECT_TRUE(container.read(kx::sharedPlayerControllerProvider)->fullscreen);

        // The same order as in TearDown. The published view keeps the old engine's pointer until
        // the next round publishes, so no frame may be loaded in between.
        fixture.reset();
        kxtest::await(engine->dispose());
        engine.reset();
        // Drops the playback, so a full screen entered in this round is not left standing for the
        // next.
        controller.clear();
    }
}

// The quality menu of a frame close to the window's right edge opens inside the window,
// above its button, with the button's tooltip gone.
TEST(SharedInlineMenuTest, TheQualityMenuOpensInsideTheWindowWithoutItsTooltipAndOnReturn) {
    kx::ProviderContainer container;
    kx::ProviderContainer::setGlobal(&container);
    kxtest::ScriptedPlayerEngine engine;
    engine.script({.state = PlayerState::paused, .positionSec = 754, .durationSec = 1420, .bufferedToSec = 900,
                   .hasSubtitles = true, .subtitlesEnabled = true});
    kx::SharedPlaybackView view;
    view.phase = SharedPhase::playing;
    view.engine = &engine;
    // The last label is much the longest, which puts the menu's width and the cut-label check
    // below to the test.
    view.variants = {{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                     {QStringLiteral("s1"), QStringLiteral("1080p · 60 FPS · 1,2 GB"), std::nullopt},
                     {QStringLiteral("s2"), QStringLiteral("720p · 30 FPS · 640 MB · phụ đề tiếng Việt"), std::nullopt}};
    view.selectedVariantId = QStringLiteral("s1");
    view.onClose = [] {};
    view.onSelectVariant = [](const kx::PlayerVariantOption&) {};
    container.read(kx::sharedPlaybackViewProvider)->setValue(view);
    {
        kxtest::QmlViewFixture fixture(QSize(1000, 480));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("SharedInlineSample.qml"))))
            << fixture.errors().toStdString();
        fixture.settle();
        QQuickWindow& window = fixture.view();
        QQuickItem* button = fixture.find(QStringLiteral("shared-inline-variant"));
        ASSERT_NE(button, nullptr);
        // The pointer rests on the button: its tooltip shows.
        kxtest::waitForLayout(&window);
        QTest::mouseMove(&window, kxtest::centreOf(button));
        // The tooltip has to be seen first; otherwise its absence later could just mean that it
        // never came up.
        ASSERT_TRUE(runUntil([&] { return overlayShowsText(window, QStringLiteral("Chất lượng")); }));
        kxtest::clickItem(&window, button);
        ASSERT_TRUE(runUntil([&] { return kxtest::visibleInWindow(window, QStringLiteral("shared-inline-variant-s2")) != nullptr; }));
        fixture.settle();
        runFor(800);  // longer than the tooltip's delay
        EXPECT_FALSE(overlayShowsText(window, QStringLiteral("Chất lượng"))) << "the tooltip covers the menu";

        const QRectF inside(0, 0, window.width(), window.height());
        const QRectF buttonRect(button->mapToScene(QPointF(0, 0)), button->size());
        // A menu is a popup, a plain object and not an item, so it is found as a QObject and
        // measured by its background item.
        QObject* menu = fixture.root()->findChild<QObject*>(QStringLiteral("shared-inline-variant-menu"));
        ASSERT_NE(menu, nullptr);
        auto* background = qvariant_cast<QQuickItem*>(menu->property("background"));
        ASSERT_NE(background, nullptr);
        const QRectF menuRect(background->mapToScene(QPointF(0, 0)), background->size());
        EXPECT_TRUE(inside.contains(menuRect)) << "menu " << menuRect.x() << "," << menuRect.y() << " " << menuRect.width()
                                               << "x" << menuRect.height();
        // One pixel of overlap is allowed for rounding: with the button's top at 400, the menu may
        // end at 401.
        EXPECT_LE(menuRect.bottom(), buttonRect.top() + 1) << "the menu covers its button";
        // Every entry is whole: its label fits inside the menu.
        for (const char* id : {"auto", "s1", "s2"}) {
            QQuickItem* entry = kxtest::visibleInWindow(window, QStringLiteral("shared-inline-variant-") + QLatin1String(id));
            ASSERT_NE(entry, nullptr) << id;
            const QRectF entryRect(entry->mapToScene(QPointF(0, 0)), entry->size());
            EXPECT_TRUE(menuRect.contains(entryRect)) << id;
            const QVariant content = entry->property("contentItem");
            auto* contentItem = qvariant_cast<QQuickItem*>(content);
            ASSERT_NE(contentItem, nullptr);
            // The implicit width is what the whole label would need; half a pixel of rounding is
            // let through.
            EXPECT_LE(contentItem->implicitWidth(), contentItem->width() + 0.5) << id << ": the label is cut";
            // A reader is told which quality plays, as the tick shows it.
            EXPECT_TRUE(kxtest::attached(entry, "Accessible.checkable").toBool()) << id;
            // The tick is the content's first child and has text only when shown. The check for no
            // children comes first, so first() is never called on an empty list.
            EXPECT_EQ(kxtest::attached(entry, "Accessible.checked").toBool(),
                      !contentItem->childItems().isEmpty() && !contentItem->childItems().first()->property("text").toString().isEmpty())
                << id;
        }
        EXPECT_FALSE(kxtest::attached(button, "Accessible.description").toString().isEmpty()) << "the pill's quality is read";
        fixture.grab(QStringLiteral("shared-inline-quality-menu.png"));

        // Return on the focused button opens the menu as the click did.
        QMetaObject::invokeMethod(menu, "close");
        // Waiting for the menu to be gone means that the visible menu below can only come from the
        // Return key.
        ASSERT_TRUE(runUntil([&] { return !menu->property("visible").toBool(); }));
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(runUntil([&] { return menu->property("visible").toBool(); }));
        // The chosen entry takes the focus.
        EXPECT_TRUE(runUntil([&] {
            // The entry is s1 because the view published above names it as the selected variant.
            return window.activeFocusItem() == kxtest::visibleInWindow(window, QStringLiteral("shared-inline-variant-s1"));
        }));
    }
    // The inner block has already destroyed the fixture, so no QML is left when the global
    // container goes away.
    kx::ProviderContainer::setGlobal(nullptr);
}

}  // namespace

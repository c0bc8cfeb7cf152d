// The subtitle button of the inline and the full-screen player in the whole app, on an
// episode whose two subtitle halves cannot be merged (they differ in PlayRes), so that the
// combined file plays: whatever the "show subtitles" setting was when the episode started,
// the button turning the subtitles on shows the loaded file's line again on libmpv.
#include "core/player/desktop_player_status.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/subtitle_style_controller.h"
#include "features/account/settings/subtitle_show_switch.h"
#include "features/player/watch_services.h"
#include "shared_player_road.h"

#include <QPointer>

namespace {

using kxtest::runFor;
using kxtest::runUntil;
using kxtest::visibleInWindow;
using roadtest::SharedPlayerRoad;

// One row of the parameterised test. The rows at the end of the file fill it by position, so the
// fields must keep this order: two bools swapped here would still compile and run the wrong case.
struct SwitchRoadCase {
    // Becomes the last part of the test's name, so each row needs its own, made of letters, digits
    // or underscores as GoogleTest demands.
    const char* name;
    bool shownAtStart;  // the saved "show subtitles" setting
    bool ownLook;       // a look of the viewer's own: the app plays a styled copy
    bool fullScreen;    // pressed in the full-screen player rather than the inline one
    bool afterMerged;   // the episode before it, whose halves merge, played first
};

// The ASSERT macros in the void helpers only leave the helper itself, not the test, so the test
// checks HasFatalFailure() after each call to one.
class SubtitleSwitchRoad : public SharedPlayerRoad, public ::testing::WithParamInterface<SwitchRoadCase> {
protected:
    // Waits for libmpv's answer. A property with no value comes back as an empty string, the same
    // as one whose text is empty.
    QString mpvText(kx::MpvPlayerEngine& engine, const QString& name) {
        return kxtest::await(engine.getMpvText(name)).value_or(QString());
    }

    // The line libmpv shows now; empty while none shows.
    QString shownLine(kx::MpvPlayerEngine& engine) {
        // sub-text holds the current line even while subtitles are hidden, so the visibility is
        // asked first; without this a switched-off subtitle would still read as shown.
        if (mpvText(engine, QStringLiteral("sub-visibility")) != QStringLiteral("yes"))
            return {};
        return mpvText(engine, QStringLiteral("sub-text"));
    }

    // The title page scrolled so that the episode's row stands in the middle, then a click on it.
    void clickEpisodeRow(const QString& objectName) {
        QQuickItem* row = nullptr;
        // The pointer is assigned inside the condition, so the row used below is the one found by
        // the poll that succeeded.
        ASSERT_TRUE(runUntil([&] { return (row = visibleInWindow(*window, objectName)); })) << objectName.toStdString();
        // Climbs to the nearest flickable ancestor whose content is taller than itself; one with
        // nothing to scroll is passed over, since moving its content would not bring the row into
        // view.
        for (QQuickItem* up = row->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable") && up->property("contentHeight").toReal() > up->height()) {
                // How far the row's top lies below the middle of the viewport. With a row at y 900
                // in a flickable 800 high it is 900 - 400 = 500, so a contentY of 200 becomes 700
                // and the row's top lands at 400. A row above the middle gives a negative number
                // and scrolls back.
                const qreal below = row->mapToItem(up, QPointF()).y() - up->height() / 2;
                up->setProperty("contentY", up->property("contentY").toReal() + below);
                break;
            }
        }
        // The scroll has to be laid out before the row's centre is read, or the check and the
        // click would use its old place.
        kxtest::waitForLayout(window.get());
        ASSERT_TRUE(QRectF(QPointF(), window->size()).contains(kxtest::centreOf(row))) << "the row is not in view";
        click(row);
    }

    // A tap on the video (clear of its middle) brings the controls back; then a click on
    // the subtitle button, as a person makes it.
    void pressSubtitleButton() {
        // The pointer is moved again on every poll, so a move made before the full-screen player
        // reacts to it does not lose the press.
        if (placement() == QStringLiteral("fullscreen")) {
            QQuickItem* toggle = nullptr;
            ASSERT_TRUE(runUntil([&] {
                QTest::mouseMove(window.get(), QPoint(window->width() / 3, window->height() / 2));
                return (toggle = visibleInWindow(*window, QStringLiteral("toggle-Phụ đề"))) != nullptr;
            }));
            kxtest::clickItem(window.get(), toggle);
            return;
        }
        // The state object carries the controlsVisible property, while the item gives the geometry
        // for the tap; both are needed.
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        QQuickItem* frame = visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
        ASSERT_TRUE(state && frame);
        if (!state->property("controlsVisible").toBool()) {
            // A quarter across and three tenths down: in a frame of 800 by 450 the tap lands at
            // (200, 135) from its corner.
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                              frame->mapToScene(QPointF(frame->width() * 0.25, frame->height() * 0.3)).toPoint());
            // The button is looked up once below, without polling, so the controls must be showing
            // by then.
            ASSERT_TRUE(runUntil([&] { return state->property("controlsVisible").toBool(); }));
        }
        QQuickItem* button = visibleInWindow(*window, QStringLiteral("shared-inline-subtitles"));
        ASSERT_NE(button, nullptr);
        kxtest::clickItem(window.get(), button);
    }
};

// A row that starts with subtitles shown presses the button twice, off and on again; a row that
// starts hidden presses it once. Both end with the same check of the line on screen.
TEST_P(SubtitleSwitchRoad, TheButtonShowsTheCombinedFileOfAnUnmergedPair) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    // Saved and awaited before any episode opens, because the case is about the setting an episode
    // starts with.
    kxtest::await(kx::saveSubtitleShow(*container, GetParam().shownAtStart));
    if (GetParam().ownLook) {
        kx::SubtitleStyle style = kxtest::await(kx::loadedSubtitleStyle(*container));
        // Changing the loaded style by any amount makes it the viewer's own; the rest of the style
        // stays as loaded.
        style.fontSize += 6;
        kxtest::await(container->notifier(kx::subtitleStyleProvider).set(style));
    }

    go(QStringLiteral("/phim/kiem-anh-suong-mai"));
    ASSERT_NE(waitForObject([](QQuickItem* item) { return item->objectName().startsWith(QStringLiteral("episode-row-")); }),
              nullptr)
        << "no episode rows; route " << route().toStdString();
    if (GetParam().afterMerged) {
        clickEpisodeRow(QStringLiteral("episode-row-m01-e2"));
        ASSERT_FALSE(HasFatalFailure());
        // Waits until the first episode has really played past 1.5 s, so that the next one takes
        // over from a running player and not from one still opening.
        ASSERT_TRUE(runUntil([&] {
            kx::DesktopPlayerEngine* shown = shownEngine();
            return shown && shown->status().request && shown->status().request->episodeId == QStringLiteral("m01-e2") &&
                   shown->status().state == kx::PlayerState::playing && shown->status().positionSec > 1.5;
        }, 20000));
    }
    clickEpisodeRow(QStringLiteral("episode-row-m01-e3"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 20000)) << placement().toStdString();
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    // The episode id is compared too: after a first episode, a player still showing that one would
    // otherwise satisfy the wait at once.
    ASSERT_TRUE(runUntil([&] {
        kx::DesktopPlayerEngine* shown = shownEngine();
        return shown && shown->status().request && shown->status().request->episodeId == QStringLiteral("m01-e3") &&
               shown->status().state == kx::PlayerState::playing;
    }, 20000));
    if (GetParam().fullScreen) {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        QQuickItem* frame = visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
        ASSERT_TRUE(state && frame);
        if (!state->property("controlsVisible").toBool())
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                              frame->mapToScene(QPointF(frame->width() * 0.25, frame->height() * 0.3)).toPoint());
        QQuickItem* full = nullptr;
        ASSERT_TRUE(runUntil([&] { return (full = visibleInWindow(*window, QStringLiteral("shared-inline-fullscreen"))); }));
        kxtest::clickItem(window.get(), full);
        ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("fullscreen"); }, 20000)) << placement().toStdString();
    }
    // Taken after any move to full screen, so the checks below follow the engine shown in the
    // final placement. The cast gives null for any other kind of engine, and the QPointer turns
    // null if the engine is destroyed.
    QPointer<kx::MpvPlayerEngine> engine = qobject_cast<kx::MpvPlayerEngine*>(shownEngine());
    ASSERT_FALSE(engine.isNull());
    ASSERT_TRUE(engine->status().request);
    ASSERT_TRUE(engine->status().request->subtitleUrl);
    // The halves differ in PlayRes: one file plays, no always-on copy beside it.
    ASSERT_FALSE(engine->status().request->alwaysOnSubtitleUrl);
    // The button toggles, so the starting state must be settled before the first press, or the
    // press would go the wrong way.
    ASSERT_TRUE(runUntil([&] { return engine->status().subtitlesEnabled == GetParam().shownAtStart; }));

    if (GetParam().shownAtStart) {
        // Playback has been running since the episode opened, so its opening line may have gone
        // by; seeking to the start brings it round again.
        kxtest::await(engine->seekTo(0));
        ASSERT_TRUE(runUntil([&] { return !shownLine(*engine).isEmpty(); }, 20000))
            << "no line at the start; sid " << mpvText(*engine, QStringLiteral("sid")).toStdString();
        pressSubtitleButton();
        ASSERT_FALSE(HasFatalFailure());
        // The engine's own status and what libmpv shows are checked apart, since the one could
        // change without the other.
        ASSERT_TRUE(runUntil([&] { return !engine->status().subtitlesEnabled; }));
        EXPECT_TRUE(runUntil([&] { return shownLine(*engine).isEmpty(); }));
        runFor(300);
    }
    // Subtitles are off here in every row, either from the start or through the press above, so
    // this press turns them on.
    pressSubtitleButton();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil([&] { return engine->status().subtitlesEnabled; }));
    kxtest::await(engine->seekTo(0));
    // The message prints the chosen track, the visibility and the track list, which tells a hidden
    // line from a file that was not loaded or not selected.
    EXPECT_TRUE(runUntil([&] { return shownLine(*engine).contains(QStringLiteral("Chào mừng")); }, 20000))
        << "shown: " << shownLine(*engine).toStdString() << "; sid " << mpvText(*engine, QStringLiteral("sid")).toStdString()
        << "; sub-visibility " << mpvText(*engine, QStringLiteral("sub-visibility")).toStdString() << "; track-list "
        << mpvText(*engine, QStringLiteral("track-list")).toStdString();
}

// Each start setting runs four times: plain, with an own look, in full screen and after a merged
// episode. These extras are not combined with each other.
INSTANTIATE_TEST_SUITE_P(Road, SubtitleSwitchRoad,
                         ::testing::Values(SwitchRoadCase{"shownAtStart", true, false, false, false},
                                           SwitchRoadCase{"hiddenAtStart", false, false, false, false},
                                           SwitchRoadCase{"shownAtStartOwnLook", true, true, false, false},
                                           SwitchRoadCase{"hiddenAtStartOwnLook", false, true, false, false},
                                           SwitchRoadCase{"shownAtStartFullScreen", true, false, true, false},
                                           SwitchRoadCase{"hiddenAtStartFullScreen", false, false, true, false},
                                           SwitchRoadCase{"shownAfterMerged", true, false, false, true},
                                           SwitchRoadCase{"hiddenAfterMerged", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

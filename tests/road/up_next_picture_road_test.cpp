// The next episode in the whole app on the desktop title page: an episode played to its
// end offers the next one, and "Phát ngay" plays it in the same frame with its picture.
#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "shared_player_road.h"
#include "ui/nav/routes.h"

#include <QPointer>

namespace {

using kxtest::runUntil;
using kxtest::visibleInWindow;
using roadtest::SharedPlayerRoad;

class UpNextPictureRoad : public SharedPlayerRoad {
protected:
    // Seeks the shown episode to its last moments, presses "Phát ngay" on the offer that
    // comes, and checks that the next episode plays with its picture in `frame`.
    void takeTheNextAtTheEnd(const QString& frame, const char* where) {
        SCOPED_TRACE(where);
        QPointer<kx::DesktopPlayerEngine> engine = shownEngine();
        ASSERT_TRUE(engine && engine->status().request && engine->status().durationSec > 5);
        const QString ending = engine->status().request->episodeId;
        kxtest::await(engine->seekTo(engine->status().durationSec - 1.5));
        QQuickItem* playNow = nullptr;
        ASSERT_TRUE(runUntil([&] {
            playNow = visibleInWindow(*window, QStringLiteral("up-next-play-now"));
            return playNow != nullptr;
        })) << "no next episode was offered at the end";
        click(playNow);
        ASSERT_TRUE(runUntil([&] {
            kx::DesktopPlayerEngine* now = shownEngine();
            return now && now->status().request && now->status().request->episodeId != ending &&
                   now->status().state == kx::PlayerState::playing && now->status().positionSec > 1;
        })) << "the next episode did not play";
        EXPECT_TRUE(waitForPicture(frame)) << "the next episode plays without a picture";
    }
};

TEST_F(UpNextPictureRoad, TheNextEpisodeOfferedAtTheEndPlaysWithItsPicture) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* hero = waitForNamed(QStringLiteral("Chi tiết và tải về"));
    ASSERT_NE(hero, nullptr) << "route " << route().toStdString();
    click(hero);
    ASSERT_TRUE(runUntil([&] { return route().startsWith(QStringLiteral("/phim/")); })) << route().toStdString();
    // The table's first episode, which has a next one, scrolled into view.
    QQuickItem* firstRow = nullptr;
    ASSERT_TRUE(runUntil([&] {
        firstRow = visibleInWindow(*window, [](QQuickItem* item) {
            return item->objectName().startsWith(QStringLiteral("episode-row-"));
        });
        return firstRow != nullptr;
    })) << "no episode rows";
    for (QQuickItem* up = firstRow->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable") && up->property("contentHeight").toReal() > up->height()) {
            const qreal below = firstRow->mapToItem(up, QPointF()).y() - up->height() / 2;
            up->setProperty("contentY", up->property("contentY").toReal() + below);
            break;
        }
    }
    kxtest::waitForLayout(window.get());
    ASSERT_TRUE(QRectF(QPointF(), window->size()).contains(kxtest::centreOf(firstRow))) << "the row is not in view";
    click(firstRow);
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); })) << placement().toStdString();
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame")));
    takeTheNextAtTheEnd(QStringLiteral("shared-inline-frame"), "inline");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(visibleInWindow(*window, QStringLiteral("up-next-card"))) << "the offer stayed on screen";
    shot(QStringLiteral("road-up-next-picture.png"));

    // The same at the end of that episode in full screen, the player a TV shows.
    // A tap on the video, clear of its middle, brings the controls back.
    QObject* frame = frameState(QStringLiteral("shared-inline-frame"));
    QQuickItem* frameItem = visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
    ASSERT_TRUE(frame && frameItem);
    if (!frame->property("controlsVisible").toBool()) {
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          frameItem->mapToScene(QPointF(frameItem->width() * 0.25, frameItem->height() * 0.3)).toPoint());
        ASSERT_TRUE(runUntil([&] { return frame->property("controlsVisible").toBool(); }));
    }
    ASSERT_TRUE(clickInlineControl(QStringLiteral("Toàn màn hình")));
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("fullscreen"); })) << placement().toStdString();
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-watch")));
    takeTheNextAtTheEnd(QStringLiteral("shared-watch"), "full screen");
    ASSERT_FALSE(HasFatalFailure());
    shot(QStringLiteral("road-up-next-picture-full-screen.png"));
}

// The watch page a TV and a phone open from a title: the player fills the window, and at
// the end of an episode its card plays the next one in the same player, with its picture.
struct WatchPageLayout {
    const char* name;
    kx::DeviceKind kind;
    QSize size;
};

class UpNextPictureOnWatchPage : public UpNextPictureRoad, public ::testing::WithParamInterface<WatchPageLayout> {};

TEST_P(UpNextPictureOnWatchPage, TheNextEpisodeOfferedAtTheEndPlaysWithItsPicture) {
    const WatchPageLayout& layout = GetParam();
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(layout.size, {.kind = layout.kind});
    ASSERT_FALSE(HasFatalFailure());
    if (layout.kind == kx::DeviceKind::tv) {
        // From the title page, as a viewer starts it.
        go(kx::Routes::movie(QStringLiteral("kiem-anh-suong-mai")));
        QQuickItem* play = waitForObject([](QQuickItem* item) {
            return item->objectName() == QLatin1String("tv-detail-play") && item->isEnabled();
        });
        ASSERT_NE(play, nullptr) << "no play button; route " << route().toStdString();
        click(play);
    } else {
        go(kx::Routes::watchEpisode(QStringLiteral("kiem-anh-suong-mai"), QStringLiteral("m01-e1")));
    }
    ASSERT_TRUE(runUntil([&] {
        kx::DesktopPlayerEngine* engine = shownEngine();
        return engine && engine->status().state == kx::PlayerState::playing && engine->status().positionSec > 0.5;
    })) << "the first episode did not play; route " << route().toStdString();
    ASSERT_TRUE(waitForPicture(QStringLiteral("win-player-screen"))) << "the first episode plays without a picture";
    takeTheNextAtTheEnd(QStringLiteral("win-player-screen"), layout.name);
    ASSERT_FALSE(HasFatalFailure());
    shot(QStringLiteral("road-up-next-picture-%1.png").arg(QString::fromLatin1(layout.name)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, UpNextPictureOnWatchPage,
                         ::testing::Values(WatchPageLayout{"tv", kx::DeviceKind::tv, QSize(1280, 720)},
                                           WatchPageLayout{"phone", kx::DeviceKind::phone, QSize(420, 860)}),
                         [](const ::testing::TestParamInfo<WatchPageLayout>& info) { return std::string(info.param.name); });

}  // namespace

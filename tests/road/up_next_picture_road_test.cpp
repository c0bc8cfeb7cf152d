// The next episode in the whole app on the desktop title page: an episode played to its
// end offers the next one, and "Phát ngay" plays it in the same frame with its picture.
// The same on the watch page of a phone and of the TV app, the TV app as its build starts
// with the TV layout forced: a computer's providers, the window on the whole screen, the
// offer taken with the remote.
#include "core/layout/form_factor.h"
#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "shared_player_road.h"
#include "ui/nav/routes.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QProcess>

namespace {

using kxtest::runUntil;
using kxtest::visibleInWindow;
using roadtest::SharedPlayerRoad;

// How the offer at the end is taken: a click on "Phát ngay", or the remote's arrows onto
// it and OK.
enum class TakeBy { click, remote };

class UpNextPictureRoad : public SharedPlayerRoad {
protected:
    // Seeks the shown episode to its last moments, takes the offer that comes, and checks
    // that the next episode plays in `frame` with a moving picture and a moving clock,
    // libmpv's video output never failing on the way.
    void takeTheNextAtTheEnd(const QString& frame, const char* where, TakeBy by = TakeBy::click) {
        SCOPED_TRACE(where);
        QPointer<kx::DesktopPlayerEngine> engine = shownEngine();
        ASSERT_TRUE(engine && engine->status().request && engine->status().durationSec > 5);
        const QString ending = engine->status().request->episodeId;
        // libmpv's renderer lives as long as the picture's view stays in the window: the
        // view must go over to the next episode's player as it is, or the next file opens
        // with no renderer and no picture.
        QPointer<QQuickItem> video = videoIn(frame);
        ASSERT_TRUE(video) << "no picture's view in " << frame.toStdString();
        auto videoLeft = std::make_shared<bool>(false);
        QObject::connect(video, &QQuickItem::windowChanged, video, [videoLeft](QQuickWindow* now) {
            if (!now)
                *videoLeft = true;
        });
        kxtest::await(engine->seekTo(engine->status().durationSec - 1.5));
        QQuickItem* playNow = nullptr;
        ASSERT_TRUE(runUntil([&] {
            playNow = visibleInWindow(*window, QStringLiteral("up-next-play-now"));
            return playNow != nullptr;
        })) << "no next episode was offered at the end; the engine stood at "
            << (engine ? engine->status().positionSec : -1.0) << " s of "
            << (engine ? engine->status().durationSec : -1.0) << " s";
        if (by == TakeBy::remote) {
            ASSERT_TRUE(remoteOnto(playNow)) << "the remote cannot reach \"Phát ngay\"";
            QTest::keyClick(window.get(), Qt::Key_Return);
        } else {
            click(playNow);
        }
        kx::DesktopPlayerEngine* next = nullptr;
        // The next episode opens, buffers and plays a second: on a loaded machine with
        // real decoding that takes a while.
        ASSERT_TRUE(runUntil([&] {
            next = shownEngine();
            return next && next->status().request && next->status().request->episodeId != ending &&
                   next->status().state == kx::PlayerState::playing && next->status().positionSec > 1;
        }, 45000)) << "the next episode did not play: "
                   << (next ? QStringLiteral("episode %1, state %2, at %3 s")
                                  .arg(next->status().request ? next->status().request->episodeId : QStringLiteral("none"))
                                  .arg(int(next->status().state))
                                  .arg(next->status().positionSec)
                                  .toStdString()
                            : std::string("no engine shown"));
        EXPECT_TRUE(video && !*videoLeft && videoIn(frame) == video)
            << "the picture's view did not go over to the next episode as it was";
        EXPECT_TRUE(waitForPicture(frame)) << "the next episode plays without a picture";
        EXPECT_TRUE(pictureMoves(frame)) << "the next episode's picture stands still";
        const double at = next->status().positionSec;
        EXPECT_TRUE(runUntil([&] {
            kx::DesktopPlayerEngine* now = shownEngine();
            return now && now->status().positionSec > at + 1;
        })) << "the next episode's clock stands at " << at;
        EXPECT_TRUE(videoOutputFailures->isEmpty()) << videoOutputFailures->join(QLatin1Char('\n')).toStdString();
    }

    // The picture's view shown in the item of that name.
    QQuickItem* videoIn(const QString& name) {
        QQuickItem* host = visibleInWindow(*window, name);
        if (!host)
            return nullptr;
        return visibleInWindow(*window, [host](QQuickItem* item) {
            if (item->objectName() != QLatin1String("video-view"))
                return false;
            for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
                if (up == host)
                    return true;
            }
            return false;
        });
    }

    // The left middle of the item of that name as the window shows it: clear of the bars,
    // the centre button, the cards and the subtitles over the picture.
    QImage shownPart(const QString& name) {
        QQuickItem* item = visibleInWindow(*window, name);
        if (!item)
            return {};
        const QImage shown = window->grabWindow();
        const qreal scale = shown.width() / qreal(window->width());
        const QRectF part(0, item->height() * 0.2, item->width() * 0.35, item->height() * 0.55);
        const QRectF area = item->mapRectToScene(part);
        return shown.copy(QRectF(area.topLeft() * scale, area.size() * scale).toRect() & shown.rect());
    }

    // True once the picture in that item changes: new frames are drawn (the test pattern
    // moves with every frame).
    bool pictureMoves(const QString& name) {
        const QImage first = shownPart(name);
        if (first.isNull())
            return false;
        return runUntil([&] {
            const QImage now = shownPart(name);
            return !now.isNull() && now.size() == first.size() && now != first;
        });
    }

    // Presses `key` until the remote's focus is on the control a screen reader reads as
    // `name`.
    bool remoteAlong(Qt::Key key, const QString& name) {
        const auto focused = [&] {
            for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem()) {
                if (roadtest::accessibleName(item) == name)
                    return true;
            }
            return false;
        };
        for (int press = 0; press < 20 && !focused(); ++press) {
            QQuickItem* before = window->activeFocusItem();
            QTest::keyClick(window.get(), key);
            runUntil([&] { return focused() || window->activeFocusItem() != before; }, 2000);
        }
        return focused();
    }

    // Moves the remote's focus onto `target` with the arrow keys: up to its row, then
    // along it.
    bool remoteOnto(QQuickItem* target) {
        const auto focusedIn = [&](const QString& name) {
            for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == name)
                    return true;
            }
            return false;
        };
        const QString row = QStringLiteral("up-next-card");
        for (int key = 0; key < 8 && !focusedIn(row); ++key) {
            QTest::keyClick(window.get(), Qt::Key_Up);
            runUntil([&] { return focusedIn(row); }, 1000);
        }
        for (int key = 0; key < 4 && !focusedIn(target->objectName()); ++key) {
            QTest::keyClick(window.get(), Qt::Key_Right);
            runUntil([&] { return focusedIn(target->objectName()); }, 1000);
        }
        return focusedIn(target->objectName());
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
    // The table's first episode, which has a next one, scrolled into view: the topmost
    // row once the page is whole, since the page is made over several frames and its rows
    // not in their order.
    QQuickItem* firstRow = nullptr;
    ASSERT_TRUE(runUntil([&] {
        const QQmlEngine* engine = qmlEngine(window->contentItem()->childItems().value(0));
        if (anyStackBusy() || (engine && engine->incubationController() &&
                               engine->incubationController()->incubatingObjectCount() > 0))
            return false;
        firstRow = nullptr;
        visibleInWindow(*window, [&firstRow](QQuickItem* item) {
            if (item->objectName().startsWith(QStringLiteral("episode-row-")) &&
                (!firstRow || item->mapToScene(QPointF()).y() < firstRow->mapToScene(QPointF()).y()))
                firstRow = item;
            return false;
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
// The TV is the TV app: a computer whose build forces the TV layout. The layout is read
// once per program, so its row runs in a child of this program with the layout forced.
struct WatchPageLayout {
    const char* name;
    kx::DeviceKind kind;
    QSize size;
    std::optional<kx::AppLayout> forced;
};

void PrintTo(const WatchPageLayout& layout, std::ostream* out) {
    *out << layout.name;
}

class UpNextPictureOnWatchPage : public UpNextPictureRoad, public ::testing::WithParamInterface<WatchPageLayout> {
protected:
    // Runs this test again in a child with KORVANTA_FORCED_LAYOUT set to the row's layout.
    void runWithTheLayoutForced() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                               QString::fromLatin1(test->name());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANTA_FORCED_LAYOUT"), QString::fromLatin1(GetParam().name));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        const bool finished = child.waitForStarted(10000) && child.waitForFinished(240000);
        if (!finished)
            child.kill();
        const QByteArray output = child.readAll();
        const QByteArray passed = "[       OK ] " + filter.toUtf8();
        EXPECT_TRUE(finished && child.exitCode() == 0 && output.contains(passed)) << output.toStdString();
    }
};

TEST_P(UpNextPictureOnWatchPage, TheNextEpisodeOfferedAtTheEndPlaysWithItsPicture) {
    const WatchPageLayout& layout = GetParam();
    if (layout.forced && kx::forcedLayout() != layout.forced) {
        runWithTheLayoutForced();
        return;
    }
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(layout.size, {.kind = layout.kind, .fullScreen = layout.forced == kx::AppLayout::tv});
    ASSERT_FALSE(HasFatalFailure());
    const bool tv = layout.forced == kx::AppLayout::tv;
    if (tv) {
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
    if (tv) {
        // The player's full-screen switch, which on a TV's whole-screen window changes
        // nothing a viewer sees, reached with the remote along the bar past its lists.
        // From the start of the episode, so that it does not end on the way.
        kxtest::await(shownEngine()->seekTo(0));
        QTest::keyClick(window.get(), Qt::Key_Down);
        ASSERT_NE(waitForNamed(QStringLiteral("Toàn màn hình")), nullptr);
        ASSERT_TRUE(remoteAlong(Qt::Key_Right, QStringLiteral("Toàn màn hình")));
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_NE(waitForNamed(QStringLiteral("Thoát toàn màn hình")), nullptr);
    }
    takeTheNextAtTheEnd(QStringLiteral("win-player-screen"), layout.name, tv ? TakeBy::remote : TakeBy::click);
    ASSERT_FALSE(HasFatalFailure());
    if (tv)
        EXPECT_TRUE(window->windowStates().testFlag(Qt::WindowFullScreen)) << "the TV's window left full screen";
    shot(QStringLiteral("road-up-next-picture-%1.png").arg(QString::fromLatin1(layout.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UpNextPictureOnWatchPage,
    ::testing::Values(WatchPageLayout{"tv", kx::DeviceKind::desktop, QSize(1280, 720), kx::AppLayout::tv},
                      WatchPageLayout{"phone", kx::DeviceKind::phone, QSize(420, 860), std::nullopt}),
    [](const ::testing::TestParamInfo<WatchPageLayout>& info) { return std::string(info.param.name); });

}  // namespace

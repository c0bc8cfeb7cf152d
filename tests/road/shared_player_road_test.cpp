// The shared player's road as a person takes it, in the whole app over the whole
// stand-in service with real video under X: a title page plays in place, the frame hands
// its picture to the full-screen player and takes it back, another page shows the mini
// window, closing it reports the watch, and the title plays in place again from where it
// was left.
#include "shared_player_road.h"

#include "reader_tree.h"

#include <QPointer>

namespace {

using kxtest::runUntil;
using kxtest::visibleInWindow;
using roadtest::SharedPlayerRoad;

TEST_F(SharedPlayerRoad, InlineFullScreenAndBackMiniOverSearchThenCloseAndResume) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    // Heartbeats come often enough to be seen within the sample clip.
    stack->play().heartbeatSec = 4;
    startApp(QSize(1400, 900));
    ASSERT_FALSE(HasFatalFailure());

    // Home: the hero's details open its title; the title's watch button plays it in place.
    QQuickItem* hero = waitForNamed(QStringLiteral("Chi tiết và tải về"));
    ASSERT_NE(hero, nullptr) << "route " << route().toStdString();
    click(hero);
    ASSERT_TRUE(runUntil([&] { return route().startsWith(QStringLiteral("/phim/")); }, 20000)) << route().toStdString();
    // The title page has taken the home page's place.
    ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("home-hero-detail")); }, 20000));
    QQuickItem* watch = watchButton();
    ASSERT_NE(watch, nullptr) << "route " << route().toStdString();
    const QString titlePage = route();
    const qsizetype playFrom = stack->service().requestLog().size();
    click(watch);

    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 20000))
        << "placement \"" << placement().toStdString() << "\", route " << route().toStdString() << ", host "
        << (hostState() != nullptr);
    QQuickItem* slot = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("movie-inline-player"); });
    ASSERT_NE(slot, nullptr);
    // 16 : 9, as wide as the page's height allows (the service's welcome banner takes some).
    EXPECT_NEAR(slot->width() * 9 / 16, slot->height(), 1) << slot->width() << " × " << slot->height();
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")))
        << sessionCalls(playFrom).join(QStringLiteral(", ")).toStdString() << "; frame "
        << (frameState(QStringLiteral("shared-inline-frame")) ? frameState(QStringLiteral("shared-inline-frame"))->property("kind").toString().toStdString() : "none");
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame"))) << "the inline frame shows no picture";
    shot(QStringLiteral("1-desktop-title-inline.png"));

    // Full screen: the desktop player takes the picture over the whole window.
    ASSERT_TRUE(clickInlineControl(QStringLiteral("Toàn màn hình")));
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("fullscreen"); })) << placement().toStdString();
    ASSERT_TRUE(runUntil([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    const bool fullScreenPicture = waitForPicture(QStringLiteral("shared-watch"));
    shot(QStringLiteral("1b-desktop-full-screen.png"));
    ASSERT_TRUE(fullScreenPicture) << "the full-screen player shows no picture";
    // Nothing of the pages under the player is left for a screen reader to walk into:
    // the sidebar and the title page leave the tree until full screen ends.
    const auto readerReads = [&](const char* name) {
        return !kxtest::readableNamed(QAccessible::queryAccessibleInterface(window.get()), QString::fromUtf8(name)).isEmpty();
    };
    EXPECT_FALSE(readerReads("Trang chủ"));
    EXPECT_FALSE(readerReads("Tải tập 1"));

    // Escape: back in place, still playing, with the picture.
    kxtest::pressKey(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); })) << placement().toStdString();
    ASSERT_TRUE(runUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));
    EXPECT_TRUE(readerReads("Trang chủ"));
    EXPECT_TRUE(readerReads("Tải tập 1"));
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame"))) << "no picture after full screen";

    // While it plays, heartbeats and the periodic progress reach the service.
    ASSERT_TRUE(runUntil(
        [&] {
            const QStringList calls = sessionCalls(playFrom);
            return calls.contains(QStringLiteral("POST /play/heartbeat")) && calls.contains(QStringLiteral("PUT /progress"));
        },
        30000))
        << sessionCalls(playFrom).join(QStringLiteral(", ")).toStdString();

    // Another page: the mini window plays on over it.
    const QPointer<QQuickItem> leftPage = visibleInWindow(*window, QStringLiteral("movie-detail-screen"));
    ASSERT_FALSE(leftPage.isNull());
    go(QStringLiteral("/tim-kiem"));
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("mini"); })) << placement().toStdString();
    QQuickItem* mini = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("shared-mini"); });
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->size(), QSizeF(360, 202.5));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-mini-frame"))) << "the mini window shows no picture";
    // The title page slides out while the search page comes in: the picture waits for it.
    ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("movie-detail-screen")); }));
    // Gone, not only hidden: a page kept alive (by a reference from something that lives
    // on) would hold its pictures, textures and models for as long as the app runs.
    ASSERT_TRUE(runUntil([&] { return leftPage.isNull(); })) << "the title page left behind was not destroyed";
    kxtest::runFor(300);
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-mini-frame"))) << "the mini window lost its picture with the title page";
    shot(QStringLiteral("2-mini-over-search.png"));

    // Closing reports the place, stops the heartbeat and sends the statistics.
    const qsizetype closeFrom = sessionCalls(playFrom).size();
    QQuickItem* close = waitForNamed(QStringLiteral("Đóng trình phát"));
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(runUntil([&] { return placement().isEmpty(); })) << placement().toStdString();
    ASSERT_TRUE(runUntil(
        [&] { return sessionCalls(playFrom).contains(QStringLiteral("POST /stats/playback")); }, 20000))
        << sessionCalls(playFrom).join(QStringLiteral(", ")).toStdString();
    const QStringList calls = sessionCalls(playFrom);
    EXPECT_EQ(calls.value(0), QStringLiteral("POST /play")) << calls.join(QStringLiteral(", ")).toStdString();
    // A periodic progress report may still land between the last look and the press.
    const QStringList closing = calls.mid(closeFrom);
    EXPECT_EQ(closing.mid(qMax<qsizetype>(0, closing.size() - 3)),
              (QStringList{QStringLiteral("PUT /progress"), QStringLiteral("POST /play/heartbeat stop"),
                           QStringLiteral("POST /stats/playback")}))
        << calls.join(QStringLiteral(", ")).toStdString();

    // The same title again plays in place, resuming where it was left. The navigator shows
    // the title page kept below the search page only until it has built the page afresh
    // (which fetches the title again): a press on the kept one is lost, so the press waits
    // for a watch button that stays.
    const qsizetype againFrom = stack->service().requestLog().size();
    go(titlePage);
    ASSERT_TRUE(runUntil([&] { return route() == titlePage; })) << route().toStdString();
    const QString detailPath = QStringLiteral("/api/v1/movies/") + titlePage.section(QLatin1Char('/'), 2, 2);
    ASSERT_TRUE(runUntil(
        [&] {
            const QList<devservice::DevRequest>& log = stack->service().requestLog();
            for (qsizetype i = againFrom; i < log.size(); ++i) {
                if (log.at(i).path == detailPath)
                    return true;
            }
            return false;
        },
        20000));
    QPointer<QQuickItem> again;
    ASSERT_TRUE(runUntil(
        [&] {
            again = watchButton();
            if (!again)
                return false;
            kxtest::runFor(300);
            return !again.isNull() && again->isVisible();
        },
        20000))
        << "route " << route().toStdString();
    click(again);
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 20000))
        << "placement \"" << placement().toStdString() << "\", route " << route().toStdString();
    QQuickItem* resumed = waitForObject(
        [](QQuickItem* item) { return item->property("text").toString().startsWith(QStringLiteral("Đang xem tiếp từ ")); },
        20000);
    ASSERT_NE(resumed, nullptr) << sessionCalls(againFrom).join(QStringLiteral(", ")).toStdString() << "; frame "
                                << (frameState(QStringLiteral("shared-inline-frame"))
                                        ? frameState(QStringLiteral("shared-inline-frame"))->property("kind").toString().toStdString()
                                        : "none");
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame"))) << "no picture when played again";
    EXPECT_EQ(sessionCalls(againFrom).value(0), QStringLiteral("POST /play"));

    // A narrow window turns the title page into the phone's, and the picture follows.
    window->resize(600, 900);
    ASSERT_TRUE(runUntil([&] { return visibleInWindow(*window, QStringLiteral("movie-detail-phone")) != nullptr; }));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame"))) << "no picture on the phone's title page";
    EXPECT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    shot(QStringLiteral("3-phone-title-inline.png"));
}

// "Mua VIP" under the mini window at 1280x800: scrolled to its end, the page's last
// controls sit above the window, where a click reaches them.
TEST_F(SharedPlayerRoad, TheLastControlsOfAPageScrollClearOfTheMiniWindow) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* hero = waitForNamed(QStringLiteral("Chi tiết và tải về"));
    ASSERT_NE(hero, nullptr) << "route " << route().toStdString();
    click(hero);
    ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("home-hero-detail")); }, 20000));
    QQuickItem* watch = watchButton();
    ASSERT_NE(watch, nullptr) << "route " << route().toStdString();
    click(watch);
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 20000)) << placement().toStdString();
    ASSERT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));

    go(QStringLiteral("/mua-vip"));
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("mini"); })) << placement().toStdString();
    QQuickItem* mini = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("shared-mini"); });
    ASSERT_NE(mini, nullptr);
    // The title page has slid out and the page stands in its place.
    ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("movie-detail-screen")); }));
    QQuickItem* createQr = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("buy-vip-create-qr"); });
    ASSERT_NE(createQr, nullptr) << "route " << route().toStdString();
    QQuickItem* scroll = createQr->parentItem();
    while (scroll && !scroll->inherits("QQuickFlickable"))
        scroll = scroll->parentItem();
    ASSERT_NE(scroll, nullptr);
    const QRectF miniArea = mini->mapRectToScene(QRectF(0, 0, mini->width(), mini->height()));
    // "Tạo mã QR" and, below it when the user can pay in stones, "Hoặc mua bằng … linh thạch".
    QQuickItem* last = visibleInWindow(*window, QStringLiteral("vip-linhthach-button"));
    if (!last)
        last = createQr;
    auto areaOf = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    // Scrolled to the end, as far as the page goes.
    ASSERT_TRUE(runUntil([&] {
        const qreal end = scroll->property("contentHeight").toReal() + scroll->property("bottomMargin").toReal() -
                          scroll->height();
        scroll->setProperty("contentY", qMax<qreal>(0, end));
        return areaOf(last).bottom() <= miniArea.top();
    })) << "the mini window covers " << last->objectName().toStdString();
    shot(QStringLiteral("3-buy-vip-over-mini.png"));
    EXPECT_FALSE(areaOf(createQr).intersects(miniArea));
    EXPECT_FALSE(areaOf(last).intersects(miniArea));
}

}  // namespace

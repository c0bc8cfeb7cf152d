// The shared player's road as a person takes it, in the whole app over the whole
// stand-in service with real video under X: a title page plays in place, the frame hands
// its picture to the full-screen player and takes it back, another page shows the mini
// window, closing it reports the watch, and the title plays in place again from where it
// was left.
#include "road_fixture.h"

#include <QImage>
#include <QPointer>

namespace {

using kxtest::accessibleName;
using kxtest::runUntil;
using kxtest::visibleInWindow;

class SharedPlayerRoad : public roadtest::RoadTest {
protected:
    QObject* hostState() {
        QQuickItem* host = visibleInWindow(*window, QStringLiteral("shared-player-host"));
        return host ? host->property("hostState").value<QObject*>() : nullptr;
    }

    QString placement() {
        QObject* state = hostState();
        return state && state->property("hasState").toBool() ? state->property("placement").toString() : QString();
    }

    // The state of the shown frame of that object name, or none.
    QObject* frameState(const QString& frame) {
        QQuickItem* item = visibleInWindow(*window, frame);
        return item ? item->property("frameState").value<QObject*>() : nullptr;
    }

    double frameFraction(const QString& frame) {
        QObject* state = frameState(frame);
        return state ? state->property("playedFraction").toDouble() : -1;
    }

    // True once the frame's place in the episode has moved on from where it was first read.
    bool framePlays(const QString& frame, int timeoutMs = 30000) {
        double first = -1;
        if (!runUntil([&] { return (first = frameFraction(frame)) >= 0; }, timeoutMs))
            return false;
        return runUntil([&] { return frameFraction(frame) > first; }, timeoutMs);
    }

    // True when the window shows a picture over `item`: the test pattern is bright and many
    // coloured, a black or stalled surface is not.
    bool showsPicture(QQuickItem* item) {
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QImage shown = window->grabWindow();
        const qreal scale = shown.width() / qreal(window->width());
        const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toRect() & shown.rect();
        int bright = 0;
        int total = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); y += 8) {
            for (int x = pixels.left(); x <= pixels.right(); x += 8) {
                ++total;
                if (qGray(shown.pixel(x, y)) > 60)
                    ++bright;
            }
        }
        return total > 0 && bright * 4 > total;
    }

    bool waitForPicture(const QString& name, int timeoutMs = 20000) {
        return runUntil(
            [&] {
                QQuickItem* item = visibleInWindow(*window, name);
                return item && showsPicture(item);
            },
            timeoutMs);
    }

    // Clicks the inline frame's control `name`, bringing the controls back first when they
    // have hidden themselves.
    bool clickInlineControl(const QString& name) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QObject* state = frameState(QStringLiteral("shared-inline-frame"));
            if (!state)
                return false;
            if (!state->property("controlsVisible").toBool()) {
                QQuickItem* video = visibleInWindow(*window, QStringLiteral("shared-inline-video"));
                if (!video)
                    return false;
                kxtest::clickItem(window.get(), video);
                runUntil([&] { return state->property("controlsVisible").toBool(); }, 3000);
            }
            QQuickItem* control = waitForNamed(name, false, 1000);
            if (control && state->property("controlsVisible").toBool()) {
                kxtest::clickItem(window.get(), control);
                return true;
            }
        }
        return false;
    }

    // The requests of the player's session since `from`, as "METHOD /path" with " stop"
    // for the heartbeat that ends it.
    QStringList sessionCalls(qsizetype from) const {
        QStringList calls;
        const QList<devservice::DevRequest>& log = stack->service().requestLog();
        for (qsizetype i = from; i < log.size(); ++i) {
            const devservice::DevRequest& request = log.at(i);
            for (const char* tail : {"/play", "/play/heartbeat", "/progress", "/stats/playback"}) {
                if (!request.path.endsWith(QLatin1String(tail)))
                    continue;
                QString call = QString::fromLatin1(request.method) + QLatin1Char(' ') + QLatin1String(tail);
                if (request.method == "GET")
                    break;
                if (request.jsonBody().value(QLatin1String("stop")).toBool())
                    call += QStringLiteral(" stop");
                calls << call;
                break;
            }
        }
        return calls;
    }

    QQuickItem* watchButton() {
        return waitForObject([](QQuickItem* item) {
            return item->objectName() == QStringLiteral("detail-watch") && !accessibleName(item).isEmpty();
        });
    }

    void go(const QString& location) { container->read(kx::routerProvider)->go(location); }
};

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
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("fullscreen"); }, 10000)) << placement().toStdString();
    ASSERT_TRUE(runUntil([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }, 10000));
    const bool fullScreenPicture = waitForPicture(QStringLiteral("shared-watch"));
    shot(QStringLiteral("1b-desktop-full-screen.png"));
    ASSERT_TRUE(fullScreenPicture) << "the full-screen player shows no picture";

    // Escape: back in place, still playing, with the picture.
    kxtest::pressKey(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("inline"); }, 10000)) << placement().toStdString();
    ASSERT_TRUE(runUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }, 10000));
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
    go(QStringLiteral("/tim-kiem"));
    ASSERT_TRUE(runUntil([&] { return placement() == QStringLiteral("mini"); }, 10000)) << placement().toStdString();
    QQuickItem* mini = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("shared-mini"); });
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->size(), QSizeF(360, 202.5));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-mini-frame"))) << "the mini window shows no picture";
    // The title page slides out while the search page comes in: the picture waits for it.
    ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("movie-detail-screen")); }, 10000));
    kxtest::runFor(300);
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-mini-frame"))) << "the mini window lost its picture with the title page";
    shot(QStringLiteral("2-mini-over-search.png"));

    // Closing reports the place, stops the heartbeat and sends the statistics.
    const qsizetype closeFrom = sessionCalls(playFrom).size();
    QQuickItem* close = waitForNamed(QStringLiteral("Đóng trình phát"));
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(runUntil([&] { return placement().isEmpty(); }, 10000)) << placement().toStdString();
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
    ASSERT_TRUE(runUntil([&] { return route() == titlePage; }, 10000)) << route().toStdString();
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
    ASSERT_TRUE(runUntil([&] { return visibleInWindow(*window, QStringLiteral("movie-detail-phone")) != nullptr; }, 10000));
    ASSERT_TRUE(waitForPicture(QStringLiteral("shared-inline-frame"))) << "no picture on the phone's title page";
    EXPECT_TRUE(framePlays(QStringLiteral("shared-inline-frame")));
    shot(QStringLiteral("3-phone-title-inline.png"));
}

}  // namespace

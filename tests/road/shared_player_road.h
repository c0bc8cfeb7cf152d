// The road fixture with what the shared player's roads and benchmarks read of it: where
// the shared player is placed, its frames, whether a frame plays and shows a picture.
#pragma once

#include "core/player/player_engine.h"
#include "road_fixture.h"

#include <QImage>

namespace roadtest {

class SharedPlayerRoad : public RoadTest {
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

    // The engine of the player on screen: the inline frame's, or the full-screen player's.
    kx::DesktopPlayerEngine* shownEngine() {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        if (!state) {
            QQuickItem* player = visibleInWindow(*window, QStringLiteral("win-player-screen"));
            state = player ? player->property("screen").value<QObject*>() : nullptr;
        }
        return state ? qobject_cast<kx::DesktopPlayerEngine*>(state->property("engine").value<QObject*>()) : nullptr;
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
                runUntil([&] { return state->property("controlsVisible").toBool(); }, 10000);
            }
            QQuickItem* control = waitForNamed(name, false, 10000);
            if (!control)
                continue;
            // The pointer on the bar holds the controls up, as it does a person's: however
            // slowly the machine turns, they cannot hide between the aim and the click.
            kxtest::waitForLayout(window.get());
            QTest::mouseMove(window.get(), kxtest::centreOf(control));
            if (state->property("controlsVisible").toBool() && visibleInWindow(*window, [&](QQuickItem* item) { return item == control; })) {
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

}  // namespace roadtest

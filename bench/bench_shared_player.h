// The benchmarks of the shared player in the whole app: the shared player road's fixture
// (the app over the whole stand-in service, real libmpv under X with OpenGL), the sample
// catalogue's titles, a title page's watch button, and a main that runs them.
#pragma once

#include "../tests/road/shared_player_road.h"
#include "devservice/sample_data.h"
#include "core/player/player_engine.h"
#include "services/player/shared_player_controller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <clocale>
#include <malloc.h>
#include <utility>

namespace kxbench {

// The sample catalogue's titles, in its order; with `playableOnly` only those with an
// episode out (a title without one has no watch button on its page).
inline QStringList sampleAliases(bool playableOnly = false) {
    QFile file(devservice::sampleDataDir() + QStringLiteral("/movies.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList aliases;
    const QJsonArray movies = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("movies")).toArray();
    for (const QJsonValue& movie : movies) {
        if (!playableOnly || movie.toObject().value(QLatin1String("episodesOut")).toInt() > 0)
            aliases << movie.toObject().value(QLatin1String("alias")).toString();
    }
    return aliases;
}

class SharedPlayerBench : public roadtest::SharedPlayerRoad {
protected:
    // The next title to try: the catalogue's playable ones in turn, then again those that played (the
    // sample episodes of some titles do not play in place within the bench's wait).
    QString nextTitle() {
        if (m_untried.isEmpty() && m_tried.isEmpty())
            m_untried = sampleAliases(true);
        if (!m_untried.isEmpty())
            return m_tried = m_untried.takeFirst();
        if (m_played.isEmpty())
            return {};
        m_tried = m_played.at(m_turn++ % m_played.size());
        return m_tried;
    }
    // The title nextTitle() gave played.
    void notePlayed() {
        if (!m_played.contains(m_tried))
            m_played << m_tried;
    }

    // Opens the title page of `alias` and waits for its own watch button (not the one of
    // the page it replaces) to stay; null when none comes.
    QQuickItem* openTitle(const QString& alias) {
        using kxtest::runUntil;
        const QString location = QStringLiteral("/phim/") + alias;
        const auto isWatch = [](QQuickItem* item) { return item->objectName() == QStringLiteral("detail-watch"); };
        QPointer<QQuickItem> before = kxtest::visibleInWindow(*window, isWatch);
        go(location);
        if (!runUntil([&] { return route() == location; }, 10000))
            return nullptr;
        QPointer<QQuickItem> watch;
        const bool stays = runUntil(
            [&] {
                watch = kxtest::visibleInWindow(*window, [&](QQuickItem* item) {
                    return isWatch(item) && item != before.data() && item->isEnabled() &&
                           !kxtest::accessibleName(item).isEmpty();
                });
                if (!watch)
                    return false;
                kxtest::runFor(300);
                return !watch.isNull() && watch->isVisible();
            },
            15000);
        if (stays)
            waitAtRest(watch);
        return stays ? watch.data() : nullptr;
    }

    // Presses `watch`; true once its title is the shared player's and plays in place.
    bool playFrom(QQuickItem* watch) {
        const int generation = playCounter();
        kxtest::clickItem(window.get(), watch);
        return waitPlaysInPlace(generation);
    }

    bool waitPlaysInPlace(int generationBefore) {
        return kxtest::runUntil(
                   [&] { return playCounter() > generationBefore && placement() == QStringLiteral("inline"); }, 10000) &&
               framePlays(QStringLiteral("shared-inline-frame"), 10000);
    }

    // The shared engine's file (title and episode) as its status tells; empty when none.
    QString playingFile() {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        auto* engine = state ? qobject_cast<kx::DesktopPlayerEngine*>(state->property("engine").value<QObject*>())
                             : nullptr;
        if (!engine || !engine->status().request)
            return {};
        return engine->status().request->movieId + QLatin1Char('/') + engine->status().request->episodeId;
    }

    // Closes the shared player from its mini window over the search page; false when it
    // does not close.
    bool closePlayer() {
        using kxtest::runUntil;
        go(QStringLiteral("/tim-kiem"));
        if (!runUntil([&] { return placement() == QStringLiteral("mini"); }, 10000))
            return false;
        // The mini window may still be settling, and rebuild its controls meanwhile.
        kxtest::runFor(500);
        QPointer<QQuickItem> close = waitForNamed(QStringLiteral("Đóng trình phát"), false, 10000);
        if (!close)
            return false;
        kxtest::clickItem(window.get(), close);
        return runUntil([&] { return placement().isEmpty(); }, 10000);
    }

    // Where the shared player stands, for a run that did not go as expected: the host, the
    // inline frame, the shared engine's file and time, and the hosted watch screen's phase.
    QString describe() {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        QString engineText = QStringLiteral("none");
        auto* engine = state ? qobject_cast<kx::DesktopPlayerEngine*>(state->property("engine").value<QObject*>())
                             : nullptr;
        if (engine) {
            const kx::DesktopPlayerStatus& status = engine->status();
            engineText = QStringLiteral("%1 %2 at %3/%4 s%5")
                             .arg(playingFile(), kx::toString(status.state))
                             .arg(status.positionSec, 0, 'f', 1)
                             .arg(status.durationSec, 0, 'f', 1)
                             .arg(status.error ? QStringLiteral(" error ") + status.error->message : QString());
        }
        auto* watchLoader = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("shared-watch"));
        QObject* watch = watchLoader ? watchLoader->property("item").value<QObject*>() : nullptr;
        QObject* watchState = watch ? watch->property("watchState").value<QObject*>() : nullptr;
        return QStringLiteral("placement \"%1\", route %2, frame %3 %4, engine %5, watch screen %6")
            .arg(placement(), route(), state ? state->property("kind").toString() : QStringLiteral("none"),
                 state ? state->property("messageText").toString() : QString(), engineText,
                 watchState ? watchState->property("phase").toString() : QStringLiteral("none"));
    }

    QStringList m_untried;
    QStringList m_played;
    QString m_tried;
    int m_turn = 0;

    int playCounter() { return container->notifier(kx::sharedPlayerControllerProvider).playCounter(); }
};

// Runs the benchmark's cases under X with OpenGL (Mesa's software renderer unless told
// otherwise) over the media of scripts/make-media: `argv[1]` when given, else
// KORVANTA_TEST_MEDIA_DIR, else build/ci/media. Later arguments are left in `argv`.
inline int runSharedPlayerBench(int& argc, char** argv) {
    // As the host sets it, before any thread starts.
    mallopt(M_ARENA_MAX, 8);
    for (const auto& [name, value] : {std::pair{"QT_QPA_PLATFORM", "xcb"}, std::pair{"QT_QUICK_BACKEND", "rhi"},
                                      std::pair{"QSG_RHI_BACKEND", "opengl"}, std::pair{"LIBGL_ALWAYS_SOFTWARE", "1"}}) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        qputenv("KORVANTA_TEST_MEDIA_DIR", argv[1]);
    else if (qEnvironmentVariableIsEmpty("KORVANTA_TEST_MEDIA_DIR"))
        qputenv("KORVANTA_TEST_MEDIA_DIR", "build/ci/media");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // libmpv asks for it
    kx::prepareToolkit();
    return RUN_ALL_TESTS();
}

}  // namespace kxbench

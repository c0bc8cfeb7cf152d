// CPU time while playing: a 1080p stream in the desktop player (the watch page, the
// player filling the window) of the whole app, against the mpv program (the same libmpv)
// playing the same file of the stand-in service in a window of the same size on the same
// X display. Each run plays for a warm-up, then user + system time of the process (from
// /proc) is taken over the next stretch; ours and mpv's runs alternate, the order turning
// each pair. Prints each run with its threads' shares, how often the window drew and what
// a frame cost (its drawing and swap on the render thread, the process's CPU per frame),
// the medians and their ratio. Two more comparisons play in the shared player, inline on
// the title page and full screen from there, against mpv in a window of the player's size.
// Ours is this process: it also holds the stand-in service, which serves the file (most of
// it read ahead during the warm-up) and mpv's requests during mpv's runs. Both pick their
// audio output the same way (none on a machine without sound). A third case measures
// ours after the player moved on by itself to the next episode.
// Usage: bench/play_cpu_vs_mpv.sh (makes the 1080p media), or
//        xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/play_cpu_bench
//        <media folder> [pairs, default 3] [seconds, default 60]
#include "bench_process_cpu.h"
#include "bench_resident.h"
#include "bench_shared_player.h"
#include "ui/nav/routes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

int benchPairs = 3;
int benchSeconds = 60;
constexpr int warmUpMs = 5000;
const QSize benchWindow(1280, 720);

// Runs the event loop for `ms` waiting for events (the fixture's helpers poll, which
// would show as CPU time of ours).
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct CpuRun {
    double sec = 0;
    double playedSec = 0;
    int frames = -1;  // frames the window showed; ours only
    // Ours only: each frame's time on the render thread, from the start of its drawing to
    // the end of its swap (ms, median and 90th percentile).
    double renderMs = 0;
    double renderP90Ms = 0;
    QList<kxbench::ThreadGroupCpu> threads;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

class PlayCpu : public kxbench::SharedPlayerBench {
protected:
    // The title of the catalogue with the most episodes out: each run plays another
    // episode of it (every episode plays the same clip), so that none resumes where an
    // earlier run left off and reaches the end of the clip.
    static void pickTitle() {
        QFile file(devservice::sampleDataDir() + QStringLiteral("/movies.json"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonArray movies =
            QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("movies")).toArray();
        int most = 0;
        for (const QJsonValue& value : movies) {
            const QJsonObject movie = value.toObject();
            if (movie.value(QLatin1String("episodesOut")).toInt() > most) {
                most = movie.value(QLatin1String("episodesOut")).toInt();
                s_alias = movie.value(QLatin1String("alias")).toString();
                s_movieId = movie.value(QLatin1String("id")).toString();
            }
        }
    }

    // The stand-in service, the app on its home page, the title the runs play.
    void startOnHomePage() {
        startStack();
        ASSERT_FALSE(HasFatalFailure());
        startApp(benchWindow);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(waitForNamed(QStringLiteral("Chi tiết và tải về")), nullptr) << "no home page";
        pickTitle();
        ASSERT_FALSE(s_alias.isEmpty());
    }

    QString nextEpisodeId() { return s_movieId + QStringLiteral("-e") + QString::number(++m_episode); }
    QString watchLocation(const QString& episodeId) const { return kx::Routes::watchEpisode(s_alias, episodeId); }

    kx::DesktopPlayerEngine* playerEngine() {
        QQuickItem* player = kxtest::visibleInWindow(*window, QStringLiteral("win-player-screen"));
        QObject* screen = player ? player->property("screen").value<QObject*>() : nullptr;
        return screen ? qobject_cast<kx::DesktopPlayerEngine*>(screen->property("engine").value<QObject*>()) : nullptr;
    }

    double position() {
        kx::DesktopPlayerEngine* engine = playerEngine();
        return engine ? engine->status().positionSec : -1;
    }

    // The file the desktop player plays; empty when none.
    QString playingUrl() {
        kx::DesktopPlayerEngine* engine = playerEngine();
        return engine && engine->status().request ? engine->status().request->url : QString();
    }

    // This process over the measured stretch.
    void measureOurs(CpuRun& run, double startPosition, const std::function<double()>& at = {}) {
        // Emitted on the render thread; read after the stretch, once they are disconnected.
        std::atomic<int> frames{0};
        QElapsedTimer clock;
        clock.start();
        qint64 frameStartNs = -1;
        std::vector<double> frameMs;
        frameMs.reserve(benchSeconds * 120);
        const QMetaObject::Connection starting = QObject::connect(
            window.get(), &QQuickWindow::beforeRendering, window.get(),
            [&] { frameStartNs = clock.nsecsElapsed(); }, Qt::DirectConnection);
        const QMetaObject::Connection counting = QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, window.get(),
            [&] {
                ++frames;
                if (frameStartNs >= 0)
                    frameMs.push_back((clock.nsecsElapsed() - frameStartNs) / 1e6);
                frameStartNs = -1;
            },
            Qt::DirectConnection);
        const kxbench::ProcessCpu before = kxbench::readProcessCpu(QCoreApplication::applicationPid());
        idleFor(benchSeconds * 1000);
        const kxbench::ProcessCpu after = kxbench::readProcessCpu(QCoreApplication::applicationPid());
        QObject::disconnect(counting);
        QObject::disconnect(starting);
        // A frame the render thread was drawing as they were let go.
        idleFor(200);
        run.frames = frames;
        run.renderMs = percentile(frameMs, 0.5);
        run.renderP90Ms = percentile(frameMs, 0.9);
        run.sec = after.sec - before.sec;
        run.playedSec = (at ? at() : position()) - startPosition;
        run.threads = kxbench::threadCpuBetween(before, after);
    }

    static void printRun(const char* label, const CpuRun& run) {
        std::printf("%s CPU %6.1f s over %d s (played %.1f s", label, run.sec, benchSeconds, run.playedSec);
        if (run.frames >= 0)
            std::printf(", window drawn %.1f times a second, a frame's drawing and swap %.1f ms (p90 %.1f), CPU "
                        "per frame %.1f ms",
                        run.frames / double(benchSeconds), run.renderMs, run.renderP90Ms,
                        run.frames > 0 ? run.sec * 1000 / run.frames : 0.0);
        std::printf(")\n");
        kxbench::printThreadCpu(run.threads);
        std::fflush(stdout);
    }

    // Opens the watch page of the episode and measures this process once it plays.
    std::optional<CpuRun> ours(const QString& location) {
        go(location);
        if (!kxtest::runUntil([&] { return position() >= 0.5; }, 30000)) {
            std::printf("  ours: no playback (%s)\n", qPrintable(describe()));
            return std::nullopt;
        }
        // The service may hold a place to resume from: each run plays from the start.
        for (int attempt = 0; position() > 2 && attempt < 5; ++attempt) {
            kxtest::await(playerEngine()->seekTo(0));
            kxtest::runUntil([&] { return position() >= 0 && position() < 2; }, 3000);
        }
        if (position() > 2) {
            std::printf("  ours: the seek to the start did not come (%s)\n", qPrintable(describe()));
            return std::nullopt;
        }
        idleFor(warmUpMs);
        CpuRun run;
        const double startPosition = position();
        m_url = playingUrl();
        if (kx::DesktopPlayerEngine* engine = playerEngine(); engine && engine->status().request)
            m_headers = engine->status().request->headers;
        measureOurs(run, startPosition);
        saveShots();
        // Leaving the page stops the player; the next run starts it afresh.
        go(QStringLiteral("/"));
        kxtest::runUntil([&] { return playerEngine() == nullptr; }, 10000);
        idleFor(1000);
        return run;
    }

    std::optional<CpuRun> bareMpv(const QString& url, QSize size = benchWindow) {
        QProcess mpv;
        mpv.setProgram(QStringLiteral("mpv"));
        mpv.setArguments({QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                          // Mesa draws in software under Xvfb; mpv refuses that unless told.
                          // The audio output as the app's player picks it.
                          QStringLiteral("--gpu-sw=yes"),
                          QStringLiteral("--geometry=%1x%2+0+0").arg(size.width()).arg(size.height()),
                          QStringLiteral("--tls-verify=yes"), QStringLiteral("--tls-ca-file=") + kxtest::testTls().caPath,
                          QStringLiteral("--really-quiet"), url});
        if (!m_headers.isEmpty()) {
            QStringList fields;
            for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
                fields << it.key() + QStringLiteral(": ") + it.value();
            mpv.setArguments(mpv.arguments() << QStringLiteral("--http-header-fields=") + fields.join(QLatin1Char(',')));
        }
        mpv.start();
        if (!mpv.waitForStarted(10000))
            return std::nullopt;
        const qint64 pid = mpv.processId();
        idleFor(warmUpMs);
        CpuRun run;
        const kxbench::ProcessCpu before = kxbench::readProcessCpu(pid);
        idleFor(benchSeconds * 1000);
        const kxbench::ProcessCpu after = kxbench::readProcessCpu(pid);
        const bool stillPlaying = mpv.state() == QProcess::Running;
        mpv.terminate();
        kxtest::runUntil([&] { return mpv.state() == QProcess::NotRunning; }, 10000);
        if (mpv.state() != QProcess::NotRunning) {
            mpv.kill();
            mpv.waitForFinished(5000);
        }
        if (!stillPlaying) {
            std::printf("  mpv ended early: %s\n", mpv.readAllStandardError().constData());
            return std::nullopt;
        }
        run.sec = after.sec - before.sec;
        run.playedSec = benchSeconds;
        run.threads = kxbench::threadCpuBetween(before, after);
        return run;
    }

    // The inline frame's engine, playing on the title page; null when none.
    kx::DesktopPlayerEngine* inlineEngine() {
        QObject* state = frameState(QStringLiteral("shared-inline-frame"));
        return state ? qobject_cast<kx::DesktopPlayerEngine*>(state->property("engine").value<QObject*>()) : nullptr;
    }

    // The shared player's screen state and its item: the inline frame's, or the full-screen
    // player's; null when neither shows.
    std::pair<QObject*, QQuickItem*> sharedScreen(bool fullScreen) {
        if (!fullScreen) {
            QQuickItem* frame = kxtest::visibleInWindow(*window, QStringLiteral("shared-inline-frame"));
            return {frame ? frame->property("frameState").value<QObject*>() : nullptr, frame};
        }
        QQuickItem* player = kxtest::visibleInWindow(*window, QStringLiteral("win-player-screen"));
        return {player ? player->property("screen").value<QObject*>() : nullptr, player};
    }

    // The shared player (inline on the title page, or full screen) from the start of the
    // episode once its controls have hidden themselves; paused again after the stretch,
    // while mpv plays.
    std::optional<CpuRun> oursShared(bool fullScreen) {
        kx::DesktopPlayerEngine* engine = shownEngine();
        const auto [state, item] = sharedScreen(fullScreen);
        if (!engine || !state)
            return std::nullopt;
        const char* shown = fullScreen ? "controlsShown" : "controlsVisible";
        const auto at = [&] { return engine->status().positionSec; };
        kxtest::await(engine->seekTo(0));
        kxtest::await(engine->resume());
        if (!kxtest::runUntil([&] { return engine->status().state == kx::PlayerState::playing && at() < 2; }, 5000)) {
            std::printf("  ours shared: no play from the start (%s)\n", qPrintable(describe()));
            return std::nullopt;
        }
        if (!kxtest::runUntil([&] { return !state->property(shown).toBool(); }, 10000)) {
            std::printf("  ours shared: the controls stay up\n");
            return std::nullopt;
        }
        idleFor(warmUpMs);
        CpuRun run;
        measureOurs(run, at(), [&] { return at(); });
        if (fullScreen)
            saveShots(QStringLiteral("full-screen"), state);
        else
            saveShots(QStringLiteral("inline"), state, item);
        kxtest::await(engine->pause());
        idleFor(1000);
        return run;
    }

    // The title of the runs playing inline on its page; false when it does not.
    bool playInline() {
        QQuickItem* watch = openTitle(s_alias);
        if (!watch) {
            std::printf("no watch button on the title page of %s\n", qPrintable(s_alias));
            return false;
        }
        if (!playFrom(watch)) {
            std::printf("no play in place: %s\n", qPrintable(describe()));
            return false;
        }
        return inlineEngine() && inlineEngine()->status().request;
    }

    // Compares the shared player, in the state `fullScreen` says, with mpv in a window of the
    // player's size.
    void compareShared(bool fullScreen) {
        kx::DesktopPlayerEngine* engine = shownEngine();
        const auto [state, item] = sharedScreen(fullScreen);
        ASSERT_TRUE(engine && engine->status().request && item);
        const QSize size = item->size().toSize();
        const QString url = engine->status().request->url;
        m_headers = engine->status().request->headers;
        std::printf("window %dx%d, the player %dx%d at %.0f,%.0f, %d s measured after %d s of playing\n",
                    window->width(), window->height(), size.width(), size.height(), item->mapToScene({0, 0}).x(),
                    item->mapToScene({0, 0}).y(), benchSeconds, warmUpMs / 1000);
        std::printf("file: %s\n", qPrintable(url.section(QLatin1Char('?'), 0, 0)));
        kxbench::printLoad();
        // One run that is not counted warms caches.
        ASSERT_TRUE(oursShared(fullScreen)) << "the shared player did not play";
        comparePairs([&] { return oursShared(fullScreen); }, url, size);
        kxbench::printLoad();
    }

    // With KORVANTA_BENCH_SHOTS set to a folder, the window as it plays with the controls
    // hidden, then shown, once per name (after the measured stretch): the player's by a move
    // of the pointer, the inline frame's by a tap on `tapped`.
    void saveShots(const QString& name = QStringLiteral("player"), QObject* screen = nullptr,
                   QQuickItem* tapped = nullptr) {
        const QString dir = qEnvironmentVariable("KORVANTA_BENCH_SHOTS");
        if (dir.isEmpty() || m_shotsSaved.contains(name))
            return;
        m_shotsSaved << name;
        if (!screen) {
            QQuickItem* player = kxtest::visibleInWindow(*window, QStringLiteral("win-player-screen"));
            screen = player ? player->property("screen").value<QObject*>() : nullptr;
        }
        if (!screen)
            return;
        const char* shown = screen->property("controlsShown").isValid() ? "controlsShown" : "controlsVisible";
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral("-controls-hidden.png"));
        if (tapped) {
            kxtest::clickItem(window.get(), tapped);
        } else {
            QTest::mouseMove(window.get(), QPoint(benchWindow.width() / 2, benchWindow.height() / 2));
            QTest::mouseMove(window.get(), QPoint(benchWindow.width() / 2 + 20, benchWindow.height() / 2 + 10));
        }
        kxtest::runUntil([&] { return screen->property(shown).toBool(); }, 5000);
        idleFor(500);
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral("-controls-shown.png"));
    }

    // Pairs of a run of ours (`oursRun`) and one of mpv playing `url` in a window of `mpvSize`,
    // the order turning each pair; prints each run, the medians and the ratio.
    void comparePairs(const std::function<std::optional<CpuRun>()>& oursRun, const QString& url, QSize mpvSize) {
    std::vector<double> oursSec;
    std::vector<double> mpvSec;
    std::vector<double> ratios;
    for (int pair = 0; pair < benchPairs; ++pair) {
        std::optional<CpuRun> a;
        std::optional<CpuRun> b;
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursTurn = (turn == 0) == (pair % 2 == 0);
            std::optional<CpuRun> run = oursTurn ? oursRun() : bareMpv(url, mpvSize);
            ASSERT_TRUE(run) << (oursTurn ? "ours" : "mpv") << " did not play";
            printRun(qPrintable(QStringLiteral("pair %1 %2").arg(pair + 1).arg(oursTurn ? "ours" : "mpv ")), *run);
            (oursTurn ? a : b) = std::move(run);
        }
        oursSec.push_back(a->sec);
        mpvSec.push_back(b->sec);
        ratios.push_back(a->sec / b->sec);
    }
    const auto [oursMin, oursMax] = std::minmax_element(oursSec.begin(), oursSec.end());
    const auto [mpvMin, mpvMax] = std::minmax_element(mpvSec.begin(), mpvSec.end());
    const auto [ratioMin, ratioMax] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("ours, CPU over %d s of playing: median %.1f s (%.1f-%.1f) over %d runs\n", benchSeconds,
                median(oursSec), *oursMin, *oursMax, benchPairs);
    std::printf("mpv --vo=gpu, CPU over %d s:    median %.1f s (%.1f-%.1f) over %d runs\n", benchSeconds,
                median(mpvSec), *mpvMin, *mpvMax, benchPairs);
    std::printf("ratio ours / mpv: median of pairs %.2f (%.2f-%.2f), of medians %.2f (goal <= 1.0)\n",
                median(ratios), *ratioMin, *ratioMax, median(oursSec) / median(mpvSec));
    }

    static inline QString s_alias;
    static inline QString s_movieId;
    int m_episode = 0;
    QString m_url;
    QMap<QString, QString> m_headers;
    QStringList m_shotsSaved;
};

TEST_F(PlayCpu, DesktopPlayerAgainstMpv) {
    startOnHomePage();
    ASSERT_FALSE(HasFatalFailure());
    std::printf("window %dx%d, %d s measured after %d s of playing, episodes of %s in turn\n", benchWindow.width(),
                benchWindow.height(), benchSeconds, warmUpMs / 1000, qPrintable(watchLocation(s_movieId + "-e*")));
    kxbench::printLoad();

    // One run of ours that is not counted finds the file both play and warms caches.
    ASSERT_TRUE(ours(watchLocation(nextEpisodeId()))) << "the desktop player did not play";
    const QString url = m_url;
    ASSERT_FALSE(url.isEmpty()) << "no file seen";
    std::printf("file: %s\n", qPrintable(url.section(QLatin1Char('?'), 0, 0)));

    comparePairs([&] { return ours(watchLocation(nextEpisodeId())); }, url, benchWindow);
    kxbench::printLoad();
}

// The shared player inline on the title page, its controls hidden, against mpv in a window
// of the inline frame's size.
TEST_F(PlayCpu, InlinePlayerAgainstMpv) {
    startOnHomePage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(playInline());
    compareShared(false);
}

// The shared player full screen from its inline frame, its controls hidden, against mpv in a
// window of the player's size.
TEST_F(PlayCpu, FullScreenPlayerAgainstMpv) {
    startOnHomePage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(playInline());
    const auto [state, frame] = sharedScreen(false);
    ASSERT_TRUE(state && frame);
    if (!state->property("controlsVisible").toBool())
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          frame->mapToScene(QPointF(frame->width() * 0.25, frame->height() * 0.3)).toPoint());
    QQuickItem* full = nullptr;
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return (full = kxtest::visibleInWindow(*window, QStringLiteral("shared-inline-fullscreen"))); }, 10000));
    kxtest::clickItem(window.get(), full);
    ASSERT_TRUE(kxtest::runUntil([&] { return placement() == QStringLiteral("fullscreen"); }, 20000))
        << qPrintable(describe());
    ASSERT_TRUE(kxtest::runUntil([&] { return sharedScreen(true).first != nullptr; }, 20000));
    compareShared(true);
}

// The player moving on by itself to the next episode at the end of one, then playing it:
// what it costs then, against a run from the start (no mpv).
TEST_F(PlayCpu, AfterMovingOnToTheNextEpisode) {
    startOnHomePage();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<CpuRun> first = ours(watchLocation(nextEpisodeId()));
    ASSERT_TRUE(first);
    printRun("from the start     ", *first);
    const QString episode = nextEpisodeId();
    go(watchLocation(episode));
    ASSERT_TRUE(kxtest::runUntil([&] { return position() >= 0.5; }, 30000));
    kx::DesktopPlayerEngine* engine = playerEngine();
    const double end = engine->status().durationSec;
    kxtest::await(engine->seekTo(end - 3));
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            kx::DesktopPlayerEngine* now = playerEngine();
            return now && now->status().request && now->status().request->episodeId != episode &&
                   position() >= 0.5;
        },
        60000))
        << "no next episode: " << qPrintable(describe());
    const QList<QQuickItem*> views = window->contentItem()->findChildren<QQuickItem*>(QStringLiteral("video-view"));
    std::printf("next episode %s plays; video views in the window: %d\n",
                qPrintable(playerEngine()->status().request->episodeId), int(views.size()));
    idleFor(warmUpMs);
    CpuRun run;
    measureOurs(run, position());
    printRun("after moving on    ", run);
    kxbench::printLoad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2)
        benchPairs = std::max(1, atoi(argv[2]));
    if (argc > 3)
        benchSeconds = std::max(5, atoi(argv[3]));
    return kxbench::runSharedPlayerBench(argc, argv);
}

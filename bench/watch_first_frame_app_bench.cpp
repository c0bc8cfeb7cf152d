// "Xem" pressed to the first video frame on screen in the whole app, against the mpv
// program (the same libmpv) from its start to its first frame, on the same HLS stream of
// the stand-in service, in a window of the same size, drawing through OpenGL under X.
// Ours: a title page's watch button is clicked (the first mark) and the window is read
// back until the inline frame shows the picture (the second mark: the end of the first
// read-back that shows it, so ours counts up to one read-back too many). Reading back
// stalls the app, so it starts only once the player reports that it plays. Between runs the
// shared player is closed, so each press starts a player afresh.
// Bare: `mpv --vo=gpu` on the stream the app played, its own log read for the time of its
// first shown frame ("first video frame after restart shown", seconds since it started).
// Runs alternate, after one of each that is not counted.
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" build/ci/bench/watch_first_frame_app_bench
//        [media folder of scripts/make-media] [runs, default 5]
#include "bench_resident.h"
#include "bench_shared_player.h"
#include "bench_timing.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int benchRuns = 5;
const QSize benchWindow(1280, 800);

class WatchFirstFrameApp : public kxbench::SharedPlayerBench {
protected:
    // From the press of `watch` to the first read-back showing the picture, in ms; -1
    // when none shows within 30 s.
    double pressToPicture(QQuickItem* watch) {
        const int generation = playCounter();
        QElapsedTimer timer;
        timer.start();
        kxtest::clickItem(window.get(), watch);
        const QString frame = QStringLiteral("shared-inline-frame");
        kxtest::runUntil(
            [&] {
                QObject* state = playCounter() > generation ? frameState(frame) : nullptr;
                return state && !state->property("spinner").toBool();
            },
            30000);
        while (timer.elapsed() < 30000) {
            QQuickItem* item = kxtest::visibleInWindow(*window, frame);
            if (item && showsPicture(item))
                return timer.nsecsElapsed() / 1e6;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return -1;
    }

    // The source of the HLS stream the app asked for last (the service or its mirror
    // served it); every source plays the same clip, so "s1" stands in when none is seen.
    QString lastHlsSource() const {
        const QList<devservice::DevRequest>& log = stack->service().requestLog();
        for (qsizetype i = log.size() - 1; i >= 0; --i) {
            if (log.at(i).path.startsWith(QLatin1String("/media/hls/")))
                return log.at(i).path.section(QLatin1Char('/'), 3, 3);
        }
        return QStringLiteral("s1");
    }

    // The mpv program on `url` from its start to its first shown frame, by its own log,
    // in ms; -1 when it shows none. It plays the stream while this loop serves it.
    double bareMpv(const QString& url) {
        QTemporaryDir dir;
        const QString logFile = dir.filePath(QStringLiteral("mpv.log"));
        QProcess mpv;
        mpv.setProgram(QStringLiteral("mpv"));
        mpv.setArguments({QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                          // Mesa draws in software under Xvfb; mpv refuses that unless told.
                          QStringLiteral("--gpu-sw=yes"), QStringLiteral("--ao=null"),
                          QStringLiteral("--geometry=%1x%2").arg(benchWindow.width()).arg(benchWindow.height()),
                          QStringLiteral("--tls-verify=yes"), QStringLiteral("--tls-ca-file=") + kxtest::testTls().caPath,
                          QStringLiteral("--msg-level=all=v"), QStringLiteral("--log-file=") + logFile,
                          QStringLiteral("--length=1"), url});
        mpv.start();
        kxtest::runUntil([&] { return mpv.state() == QProcess::NotRunning; }, 30000);
        if (mpv.state() != QProcess::NotRunning) {
            mpv.kill();
            mpv.waitForFinished(5000);
        }
        QFile log(logFile);
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression shown(QStringLiteral(R"(^\[\s*([0-9.]+)\].*first video frame after restart shown)"),
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = shown.match(QString::fromUtf8(log.readAll()));
        return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
    }
};

TEST_F(WatchFirstFrameApp, PressToFirstFrameAgainstMpv) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(benchWindow);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForNamed(QStringLiteral("Chi tiết và tải về")), nullptr) << "no home page";
    kxbench::printLoad();

    std::vector<double> ours;
    std::vector<double> bare;
    for (QString alias = nextTitle(); !alias.isEmpty() && int(ours.size()) < benchRuns + 1; alias = nextTitle()) {
        QQuickItem* watch = openTitle(alias);
        if (!watch)
            continue;
        const double oursMs = pressToPicture(watch);
        const QString source = lastHlsSource();
        if (oursMs < 0 || source.isEmpty()) {
            std::printf("  %s: no picture in place after %.0f ms (%s, stream \"%s\"), next title\n", qPrintable(alias),
                        oursMs, qPrintable(describe()), qPrintable(source));
            closePlayer();
            continue;
        }
        if (!closePlayer())
            std::printf("  %s: the player did not close\n", qPrintable(alias));
        notePlayed();
        const double bareMs = bareMpv(stack->media()->hlsUrl(source));
        ASSERT_GT(bareMs, 0) << "mpv showed no frame";
        std::printf("%s %-28s ours %7.1f ms  mpv %7.1f ms\n", ours.empty() ? "warm-up" : "run    ",
                    qPrintable(alias), oursMs, bareMs);
        std::fflush(stdout);
        ours.push_back(oursMs * 1000);
        bare.push_back(bareMs * 1000);
    }
    ASSERT_EQ(int(ours.size()), benchRuns + 1) << "too few titles played";
    // The first of each warmed libraries and caches.
    ours.erase(ours.begin());
    bare.erase(bare.begin());
    const kxbench::Summary oursSummary = kxbench::summarise(ours);
    const kxbench::Summary bareSummary = kxbench::summarise(bare);
    kxbench::report("\"Xem\" pressed to first frame on screen, ours", benchRuns, oursSummary);
    kxbench::report("mpv --vo=gpu, start to first frame (its log)", benchRuns, bareSummary);
    kxbench::printLoad();
    std::printf("median ratio ours / mpv: %.2f (target <= 1.2)\n", oursSummary.median / bareSummary.median);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2)
        benchRuns = std::max(1, atoi(argv[2]));
    return kxbench::runSharedPlayerBench(argc, argv);
}

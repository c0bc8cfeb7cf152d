// A dead stream source to the next one playing, in the free HD desktop player page over
// the real libmpv engine with the app's network timeout: the first source's server takes
// the playlist request and never answers, the second is the stand-in's signed HLS stream.
// Per run, from the page's view being loaded: when the page gave up on the dead source
// (moved to the next), and when the second source plays with its position advancing.
// Each run is a fresh page with a fresh engine. Prints every run, then median, min and max.
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" build/ci/bench/free_hd_dead_source_bench
//        [media folder of scripts/make-media, default build/ci/media] [runs, default 3]
// (a build with the tests and KORVANTA_BUILD_BENCHMARKS=ON). Each run takes some 30 s.
#include "../tests/player_screen_video/free_hd_dead_source.h"  // first: the page header needs it
#include "../tests/player_screen_video/real_video_scope.h"
#include "bench_resident.h"
#include "bench_shared_player.h"
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kx;

namespace {

int deadSourceRuns = 3;
// Far above the app's 30 s network timeout: a run that takes this long failed.
constexpr int deadSourceRunLimitMs = 120000;

struct DeadSourceRun {
    double gaveUpMs = -1;
    double playingMs = -1;
    QString networkTimeout;  // libmpv's, as the engine set it
};

// One page over a dead source then the stream `good`, with an engine as the app makes it
// (its own network timeout), but trusting the test CA and with no audio device.
DeadSourceRun deadSourceRun(const QString& dead, const QString& good) {
    MpvPlayerEngine* engine = nullptr;
    kxtest::RealVideoScope scope({kxtest::realDesktopEngine(std::make_shared<TextureVideoOutput>(), engine)});
    const FreeHdPlayerArgs args = kxtest::freeHdDeadThenGood(dead, good);
    auto* page = new FreeHdDesktopPlayerPage(scope.container(), args);
    DeadSourceRun run;
    QElapsedTimer timer;
    timer.start();
    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    if (!fixture->load(freeHdDesktopPlayerPageView, {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}})) {
        std::printf("the page did not load: %s\n", qPrintable(fixture->errors()));
        return run;
    }
    fixture->view().show();
    if (kxtest::runUntil([&] { return page->index() == 1; }, deadSourceRunLimitMs))
        run.gaveUpMs = timer.nsecsElapsed() / 1e6;
    const auto playsGood = [&] {
        if (!engine || !engine->status().request || engine->status().request->url != good)
            return false;
        return engine->status().state == PlayerState::playing && engine->status().positionSec > 0;
    };
    if (run.gaveUpMs >= 0 && kxtest::runUntil(playsGood, deadSourceRunLimitMs))
        run.playingMs = timer.nsecsElapsed() / 1e6;
    if (engine)
        run.networkTimeout = kxtest::await(engine->getMpvText(QStringLiteral("network-timeout"))).value_or(QString());
    fixture.reset();  // the page goes with its view, the engine with the page
    kxtest::runFor(1000);
    return run;
}

void printSpread(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %8.0f ms  min %8.0f ms  max %8.0f ms\n", what, ms[ms.size() / 2], ms.front(), ms.back());
}

TEST(FreeHdDeadSourceBench, DeadSourceToTheNextPlaying) {
    ASSERT_FALSE(kxtest::testMediaDir().isEmpty()) << kxtest::noTestMedia;
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0) << service.errorString().toStdString();
    devservice::DevMedia media(service, kxtest::testMediaDir());
    kxbench::printLoad();
    std::vector<double> gaveUp;
    std::vector<double> playing;
    for (int i = 0; i < deadSourceRuns; ++i) {
        const QString deadId = QStringLiteral("chet%1").arg(i);
        kxtest::scriptSilentHls(service, deadId);
        const DeadSourceRun run =
            deadSourceRun(media.hlsUrl(deadId), media.hlsUrl(QStringLiteral("s%1").arg(i + 1)));
        std::printf("run %d: dead source given up after %8.0f ms, next source playing after %8.0f ms "
                    "(network-timeout %s s)\n",
                    i + 1, run.gaveUpMs, run.playingMs, qPrintable(run.networkTimeout));
        std::fflush(stdout);
        ASSERT_GE(run.playingMs, 0) << "run " << i + 1 << " did not reach the next source playing";
        gaveUp.push_back(run.gaveUpMs);
        playing.push_back(run.playingMs);
    }
    std::printf("runs: %d\n", deadSourceRuns);
    printSpread("page open to the dead source given up", gaveUp);
    printSpread("page open to the next source playing (position advancing)", playing);
    kxbench::printLoad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2)
        deadSourceRuns = std::max(1, atoi(argv[2]));
    return kxbench::runSharedPlayerBench(argc, argv);
}

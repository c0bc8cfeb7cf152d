// Opening a long title on the desktop layout (1280 × 800): 500 episodes in two sessions
// and a description of 100 KB (the size is the first argument, in KB), fetched with the
// app's service client from a stand-in on loopback. From the screen's creation until
// its page has shown for a second: the longest gap of the UI thread's event loop (and
// the thread's own CPU time of that gap), the time until the page had its title, and
// the resident memory before and after. Drawn by the software renderer offscreen unless
// KX_BENCH_RENDERER=opengl (then run under Xvfb). Repeats the opening `runs` times (the
// second argument, 5), each in a new window, and prints each run and the median.
#include "bench_app.h"
#include "bench_long_title.h"
#include "bench_loop_stall.h"
#include "bench_qml_view.h"
#include "core/config/config_features_provider.h"
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "services/session/session_controller.h"
#include "features/movie/movie_providers.h"
#include "services/player/shared_player_providers.h"
#include "platform/http/network_transport.h"
#include "platform/provider/provider.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kTitleOpenQml = R"(
import QtQuick
import Korvanta

MovieDetailScreen {
    movieAlias: "phim-dai"
}
)";

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / 1048576.0 : 0;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool hasDetail(QQuickView& view) {
    QObject* state = view.rootObject() ? view.rootObject()->property("pageState").value<QObject*>() : nullptr;
    return state && state->property("hasDetail").toBool();
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::ViewBenchApp app(argc, argv, kxbench::BenchRenderer::software);
    QStandardPaths::setTestModeEnabled(true);
    const qint64 descriptionKb = argc > 1 ? std::max(0, std::atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    kxbench::TitleStandIn standIn(
        QJsonDocument(kxbench::longTitle(descriptionKb * 1024)).toJson(QJsonDocument::Compact));
    if (!standIn.begin())
        return 1;
    const QString base = standIn.base();
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    auto client = std::make_shared<kx::ApiClient>([base] { return base; }, QStringLiteral("bench-device"), tokens,
                                                  QStringLiteral("bench"),
                                                  std::make_shared<kx::http::NetworkTransport>());
    kx::ConfigFeatures features;
    features.offline = false;
    features.comments = false;
    features.payments = false;

    QTemporaryDir folder;
    std::vector<qint64> stalls;
    std::printf("title of 500 episodes, description %lld KB, desktop 1280 x 800\n",
                static_cast<long long>(descriptionKb));
    for (int run = 0; run < runs; ++run) {
        kx::ProviderContainer container(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client),
            kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
            kx::signedInProvider.overrideWithValue(std::nullopt),
            kx::sharedPlayerSupportedProvider.overrideWithValue(false),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)),
            kx::movieFeaturesProvider.overrideWith([features](kx::Ref&) { return features; })});
        kx::ProviderContainer::setGlobal(&container);
        const double before = residentMiB();
        qint64 stall = 0;
        qint64 busy = 0;
        qint64 toDetail = -1;
        {
            QQuickView view;
            QElapsedTimer clock;
            kxbench::LoopStallProbe probe;
            clock.start();
            if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("TitleOpenBench.qml"), kTitleOpenQml,
                                       QSize(1280, 800)))
                return 1;
            view.show();
            while (!hasDetail(view) && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            toDetail = clock.elapsed();
            runFor(1000);
            probe.stop();
            stall = probe.longestMs();
            busy = probe.longestBusyMs();
            if (!hasDetail(view)) {
                std::fprintf(stderr, "the title did not open\n");
                return 1;
            }
            std::printf("run %d: longest UI-thread stall %lld ms (own CPU %lld ms); title shown after %lld ms; "
                        "resident %.1f -> %.1f MiB\n",
                        run + 1, static_cast<long long>(stall), static_cast<long long>(busy),
                        static_cast<long long>(toDetail), before, residentMiB());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kx::ProviderContainer::setGlobal(nullptr);
        stalls.push_back(stall);
    }
    std::sort(stalls.begin(), stalls.end());
    std::printf("median longest stall over %d runs: %lld ms\n", runs, static_cast<long long>(stalls[stalls.size() / 2]));
    return 0;
}

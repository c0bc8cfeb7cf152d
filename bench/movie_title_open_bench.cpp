// Opening a long title: 500 episodes in two sessions and a description of 100 KB (the
// size is the first argument, in KB), fetched with the app's service client from a
// stand-in on loopback, on the desktop layout (1280 × 800) or, named by the third
// argument, the phone's (412 × 915) or the TV's (1280 × 720). From the screen's creation
// until its page has shown for a second: the longest gap of the UI thread's event loop
// (and the thread's own CPU time of that gap), the time until the page had its title and
// until its page showed it, and the resident memory before and after. Drawn by the
// software renderer offscreen unless KX_BENCH_RENDERER=opengl (then run under Xvfb).
// Repeats the opening `runs` times (the second argument, 6), each in a new window, and
// prints each run, then the median and the spread of all runs but the first: the first
// opening in the process also loads the code, fonts and QML types that the app has loaded
// by the time a person opens a title.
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

// Whether the page shows the title's name: its page is built and in the window.
bool titleShown(QQuickItem* item) {
    if (!item || !item->isVisible())
        return false;
    const QString name = item->objectName();
    if ((name == QLatin1String("movie-title") || name == QLatin1String("tv-detail-title")) &&
        !item->property("text").toString().isEmpty())
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), titleShown);
}

struct Spread {
    qint64 median = 0;
    qint64 least = 0;
    qint64 most = 0;
};

Spread spreadOf(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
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
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    const QString layoutName = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("desktop");
    const kx::DeviceKind kind = layoutName == QLatin1String("phone") ? kx::DeviceKind::phone
                                : layoutName == QLatin1String("tv")  ? kx::DeviceKind::tv
                                                                     : kx::DeviceKind::desktop;
    const QSize size = kind == kx::DeviceKind::phone ? QSize(412, 915)
                       : kind == kx::DeviceKind::tv  ? QSize(1280, 720)
                                                     : QSize(1280, 800);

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
    std::vector<qint64> busies;
    std::vector<qint64> toTitles;
    std::vector<qint64> toPages;
    std::vector<qint64> growths;
    std::printf("title of 500 episodes, description %lld KB, %s %d x %d\n", static_cast<long long>(descriptionKb),
                qPrintable(layoutName == QLatin1String("phone") || layoutName == QLatin1String("tv") ? layoutName
                                                                                                     : "desktop"),
                size.width(), size.height());
    for (int run = 0; run < runs; ++run) {
        kx::ProviderContainer container(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client),
            kx::deviceKindProvider.overrideWithValue(kind),
            kx::signedInProvider.overrideWithValue(std::nullopt),
            kx::sharedPlayerSupportedProvider.overrideWithValue(false),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)),
            kx::movieFeaturesProvider.overrideWith([features](kx::Ref&) { return features; })});
        kx::ProviderContainer::setGlobal(&container);
        const double before = residentMiB();
        qint64 stall = 0;
        qint64 busy = 0;
        qint64 toDetail = -1;
        qint64 toPage = -1;
        double after = 0;
        {
            QQuickView view;
            QElapsedTimer clock;
            kxbench::LoopStallProbe probe;
            clock.start();
            if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("TitleOpenBench.qml"), kTitleOpenQml,
                                       size))
                return 1;
            view.show();
            while (!hasDetail(view) && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            toDetail = clock.elapsed();
            while (!titleShown(view.rootObject()) && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            toPage = clock.elapsed();
            runFor(1000);
            probe.stop();
            stall = probe.longestMs();
            busy = probe.longestBusyMs();
            if (!hasDetail(view)) {
                std::fprintf(stderr, "the title did not open\n");
                return 1;
            }
            after = residentMiB();
            std::printf("run %d: longest UI-thread stall %lld ms (own CPU %lld ms); title after %lld ms, "
                        "its page shown after %lld ms; resident %.1f -> %.1f MiB\n",
                        run + 1, static_cast<long long>(stall), static_cast<long long>(busy),
                        static_cast<long long>(toDetail), static_cast<long long>(toPage), before, after);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kx::ProviderContainer::setGlobal(nullptr);
        if (run == 0 && runs > 1)
            continue;
        stalls.push_back(stall);
        busies.push_back(busy);
        toTitles.push_back(toDetail);
        toPages.push_back(toPage);
        growths.push_back(qint64((after - before) * 10));
    }
    const int counted = int(stalls.size());
    const auto print = [counted](const char* what, const Spread& spread, double scale = 1) {
        std::printf("%s over %d runs: median %.1f, least %.1f, most %.1f\n", what, counted, spread.median / scale,
                    spread.least / scale, spread.most / scale);
    };
    if (runs > 1)
        std::printf("(run 1 left out)\n");
    print("longest stall (ms)", spreadOf(stalls));
    print("its own CPU (ms)", spreadOf(busies));
    print("title after (ms)", spreadOf(toTitles));
    print("page shown after (ms)", spreadOf(toPages));
    print("resident growth (MiB)", spreadOf(growths), 10);
    return 0;
}

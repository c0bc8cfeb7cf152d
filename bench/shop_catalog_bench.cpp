// The desktop shop page with a catalogue of 120 items in one category (1280 × 800,
// software renderer): frame times while the page scrolls, first while the pictures
// arrive, then over pictures in memory, and the process's resident memory with the
// pictures decoded as the cards draw them (220 logical pixels wide) against decoded at
// their full size (512 × 512 sources from a stand-in on loopback, each address its
// own). Each decoding runs in a process of its own, so that their resident sizes
// compare: without an argument the program runs itself once per decoding.
// Usage: shop_catalog_bench [drawn|full]
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_resident.h"
#include "bench_shop_data.h"
#include "core/session/signed_in_user_id.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>
#include <cstring>

namespace {

const char* const kShopBenchQml = R"(
import QtQuick
import Korvanta

ShopScreen {}
)";

constexpr int kShopBenchItems = 120;

void shopBenchSettle(int ms) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

int runOneDecoding(int argc, char** argv, bool fullSize) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    kxbench::PosterStandIn posters;
    if (!posters.start(QSize(512, 512)))
        return 1;
    const QString site = posters.service.origin();
    kx::ProviderContainer container(
        kxbench::shopBenchOverrides(site, posters.imageBase(), kShopBenchItems, posters.loader));
    container.notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
    kx::ProviderContainer::setGlobal(&container);
    const double residentBefore = kxbench::residentMiB();

    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("ShopBench.qml"), kShopBenchQml,
                               QSize(1280, 800)))
        return 1;
    view.show();
    QQuickItem* page = nullptr;
    QElapsedTimer waited;
    waited.start();
    int cards = 0;
    while (waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view.grabWindow();
        page = kxbench::shopBenchScroll(view.rootObject());
        cards = int(kxbench::shopBenchPictures(view.rootObject()).size());
        if (page && cards > 0)
            break;
    }
    if (!page || cards == 0) {
        std::fprintf(stderr, "the catalogue did not show its cards\n");
        return 1;
    }
    if (fullSize) {
        // Every picture at its own size: the first screen's cards, already drawn, load
        // again (from the disk cache), and nothing decoded as drawn stays in memory.
        for (QQuickItem* item : kxbench::itemsNamed(view.rootObject(), QStringLiteral("kx-network-image-picture")))
            item->setProperty("decodeWidth", 0);
        posters.loader->clearMemory();
    }

    std::printf("%s: desktop shop, %d items, 1280 x 800, software renderer, pixel ratio %.2f, page %.0f px high\n",
                fullSize ? "decoded at full size (512 x 512)" : "decoded as drawn (220 wide)", kShopBenchItems,
                view.effectiveDevicePixelRatio(), page->property("contentHeight").toReal());
    kxbench::printLoad();
    kxbench::reportFrames("scroll 60 px/frame, pictures arriving", kxbench::scrollFrames(view, page, 60));
    shopBenchSettle(3000);  // the last pictures land
    page->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 60 px/frame, pictures in memory", kxbench::scrollFrames(view, page, 60));
    page->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 240 px/frame, pictures in memory", kxbench::scrollFrames(view, page, 240));
    std::printf("  pictures fetched %d; decoded in the loader's memory %.1f MiB; resident %.1f MiB (before the "
                "page %.1f MiB), peak %.1f MiB\n",
                posters.served, posters.loader->memoryBytes() / 1048576.0, kxbench::residentMiB(), residentBefore,
                kxbench::statusMiB("VmHWM:"));
    std::fflush(stdout);
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "drawn") == 0 || std::strcmp(argv[1], "full") == 0))
        return runOneDecoding(argc, argv, std::strcmp(argv[1], "full") == 0);
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const char* decoding : {"drawn", "full"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(decoding)});
        if (!run.waitForFinished(300000) || run.exitCode() != 0)
            ++failed;
    }
    return failed;
}

// The desktop free HD grid: 24 distinct posters (600 × 900 sources from the stand-in
// service on this machine) decoded 180 logical pixels wide. Prints the time until the
// first page's pictures are all decoded, the frame times while paging between two pages
// (the cards changed in place, as the catalogue does) in the software renderer, and how many pictures were fetched again when paging back
// (none: memory cache hits). Uses a temporary folder only.
#include "bench_app.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "features/free_hd/free_hd_card_model.h"
#include "platform/provider/provider.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kFreeHdGridQml = R"(
import QtQuick
import Korvanta

Rectangle {
    color: "#0A0F0C"
    property FreeHdCardModel cards
    FreeHdPosterGrid {
        objectName: "grid"
        x: 32
        y: 28
        width: parent.width - 64
        columns: FreeHdMetrics.listColumns(parent.width)
        desktop: true
        cards: parent.cards
    }
}
)";

// The page name goes into both slug and picture address, so the two pages share neither. Badges
// are mixed: cards 0, 4, 8 and so on are done, 0, 5, 10 and so on have the 4k mark, and cards 0
// and 20 have both.
QVariantList freeHdBenchPage(const QString& base, const QString& page) {
    QVariantList cards;
    for (int i = 0; i < 24; ++i) {
        cards.push_back(QVariantMap{{"slug", page + QString::number(i)},
                                    {"name", QStringLiteral("Phim hoạt hình số %1").arg(i + 1)},
                                    {"thumb", base + "/img/" + page + "-" + QString::number(i) + ".jpg"},
                                    {"tag", QStringLiteral("Tập %1").arg(i + 1)},
                                    {"done", i % 4 == 0},
                                    {"hasApp4k", i % 5 == 0},
                                    {"meta", "Trung Quốc · 2024"}});
    }
    return cards;
}

// True once the grid shows the 24 cards of `page`, each with its picture.
bool freeHdPicturesIn(QQuickItem* root, const QString& page) {
    int shown = 0;
    for (QQuickItem* image : kxbench::itemsNamed(root, QStringLiteral("freehd-card-image"))) {
        // Cards are changed in place, so an item may still hold the other page's address; such
        // items are passed over, not taken as unfinished.
        if (!image->property("url").toString().contains(QStringLiteral("/img/") + page + u'-'))
            continue;
        if (image->property("status").toInt() != 2)  // not drawn yet (none asked, loading or failed)
            return false;
        ++shown;
    }
    // Right after a swap no item may match yet, and the loop then finds nothing undrawn; the count
    // keeps that from passing as done.
    return shown >= 24;
}

double frameMs(QQuickView& view) {
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::processEvents();
    // grabWindow renders the scene before it returns, so the time covers event handling, drawing
    // and reading the image back.
    view.grabWindow();
    return timer.nsecsElapsed() / 1e6;
}

void freeHdReport(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    // The index is rounded down: with 80 frames, 0.95 × 79 is 75.05, so p95 is the 76th smallest.
    // The list must not be empty, as size() - 1 would wrap round.
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    std::printf("%-40s %4zu frames  median %6.2f ms  p95 %6.2f ms  worst %7.2f ms\n", what, ms.size(), at(0.5),
                at(0.95), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);

    kxbench::PosterStandIn posters;
    if (!posters.start())
        return 1;
    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                     kx::imageLoaderProvider.overrideWithValue(posters.loader)});
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("FreeHdGridBench.qml"), kFreeHdGridQml, QSize(1280, 800)))
        return 1;
    view.show();
    QQuickItem* root = view.rootObject();
    kx::FreeHdCardModel model;
    root->setProperty("cards", QVariant::fromValue(&model));
    const QVariantList pageA = freeHdBenchPage(posters.service.origin(), QStringLiteral("a"));
    const QVariantList pageB = freeHdBenchPage(posters.service.origin(), QStringLiteral("b"));

    std::printf("free HD desktop grid, 24 posters decoded 180 px wide, 1280 x 800, software renderer, ratio %.2f\n",
                view.effectiveDevicePixelRatio());
    QElapsedTimer decode;
    decode.start();
    // The clock is already running, so handing over the cards is part of the first page's time.
    model.setCards(pageA);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.grabWindow();
    } while (!freeHdPicturesIn(root, QStringLiteral("a")) && decode.elapsed() < 20000);
    std::printf("%-40s %8.1f ms (%d pictures fetched)\n", "page 1 shown with every picture", decode.nsecsElapsed() / 1e6,
                posters.served);
    model.setCards(pageB);
    // The clock is not restarted for the second page, so 40 s is the limit for both pages
    // together.
    while (!freeHdPicturesIn(root, QStringLiteral("b")) && decode.elapsed() < 40000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.grabWindow();
    }
    // Taken once both pages have had their loading turn, so that only requests made while paging
    // back and forth are counted below.
    const int fetchedBeforeBack = posters.served;

    std::vector<double> frames;
    for (int round = 0; round < 20; ++round) {
        // Page b is on screen when the loop starts, so beginning with page a makes each round a
        // real change.
        model.setCards(round % 2 == 0 ? pageA : pageB);
        frames.push_back(frameMs(view));
        // Three more frames per round catch work that runs on after the swap. The 20 rounds give
        // 80 frames, of which 20 contain a swap.
        for (int i = 0; i < 3; ++i)
            frames.push_back(frameMs(view));
    }
    freeHdReport("paging between two pages in memory", frames);
    // A picture fetched more than once could push the difference past 24; the cap keeps the count
    // from memory at zero or above.
    std::printf("%-40s %8d fetched again, %d of 24 posters from memory on each page\n", "paging back",
                posters.served - fetchedBeforeBack, 24 - std::min(24, posters.served - fetchedBeforeBack));
    std::printf("%-40s %8.1f MB\n", "decoded pictures in memory", posters.loader->memoryBytes() / 1048576.0);
    // The global pointer refers to a local of main, so it is cleared before the container is
    // destroyed.
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

// The desktop shop page with a catalogue of 200 items in one category (1280 × 800,
// software renderer), the catalogue already loaded: the time from the page's creation to
// its first frame with the first screen's cards (and how many cards the page made for
// it), and to the frame with the first screen's pictures
// (512 × 512 sources from a stand-in on loopback, decoded as drawn); then the frame times
// while the page scrolls, first while the other pictures arrive, then over pictures in
// memory. Uses a temporary folder only.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_shop_data.h"
#include "core/session/signed_in_user_id.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>

namespace {

const char* const kShopGridBenchQml = R"(
import QtQuick
import Korvanta

ShopScreen {}
)";

constexpr int kShopGridItems = 200;

// The pictures shown inside the window (a list view keeps spare cards hidden).
QList<QQuickItem*> shopGridPicturesInside(QQuickView& view, const QList<QQuickItem*>& pictures) {
    QList<QQuickItem*> inside;
    for (QQuickItem* picture : pictures) {
        const QRectF at = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        if (picture->isVisible() && at.intersects(QRectF(0, 0, view.width(), view.height())))
            inside.append(picture);
    }
    return inside;
}

// Every picture of a card inside the window is drawn.
bool shopGridFirstScreenDrawn(QQuickView& view, const QList<QQuickItem*>& pictures) {
    const QList<QQuickItem*> inside = shopGridPicturesInside(view, pictures);
    for (QQuickItem* picture : inside) {
        if (picture->property("status").toInt() != 2)  // not ready
            return false;
    }
    return !inside.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    kxbench::PosterStandIn posters;
    if (!posters.start(QSize(512, 512)))
        return 1;
    kx::ProviderContainer container(
        kxbench::shopBenchOverrides(posters.service.origin(), posters.imageBase(), kShopGridItems, posters.loader));
    container.notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
    kx::ProviderContainer::setGlobal(&container);

    QElapsedTimer opening;
    opening.start();
    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("ShopGridBench.qml"), kShopGridBenchQml,
                               QSize(1280, 800)))
        return 1;
    view.show();
    QQuickItem* page = nullptr;
    double cardsMs = -1;
    double picturesMs = -1;
    qsizetype cardsMade = 0;
    while (opening.elapsed() < 20000) {
        QCoreApplication::processEvents();
        view.grabWindow();
        const double ms = opening.nsecsElapsed() / 1e6;
        page = kxbench::shopBenchScroll(view.rootObject());
        const QList<QQuickItem*> pictures = kxbench::shopBenchPictures(view.rootObject());
        if (cardsMs < 0 && page && !shopGridPicturesInside(view, pictures).isEmpty()) {
            cardsMs = ms;
            cardsMade = pictures.size();
        }
        if (cardsMs >= 0 && shopGridFirstScreenDrawn(view, pictures)) {
            picturesMs = ms;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (picturesMs < 0) {
        std::fprintf(stderr, "the catalogue did not show its first cards with pictures\n");
        return 1;
    }

    std::printf("desktop shop, %d items, 1280 x 800, software renderer, pixel ratio %.2f, page %.0f px high\n",
                kShopGridItems, view.effectiveDevicePixelRatio(), page->property("contentHeight").toReal());
    std::printf("page created to its first frame with cards (%3lld made) %8.1f ms\n", static_cast<long long>(cardsMade),
                cardsMs);
    std::printf("page created to the frame with the first pictures  %8.1f ms\n", picturesMs);
    kxbench::reportFrames("scroll 60 px/frame, pictures arriving", kxbench::scrollFrames(view, page, 60));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)  // the last pictures land
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    page->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 60 px/frame, pictures in memory", kxbench::scrollFrames(view, page, 60));
    page->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 240 px/frame, pictures in memory", kxbench::scrollFrames(view, page, 240));
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

// The TV free HD catalogue (1280 × 720, software renderer): 96 titles served 24 a page by
// an in-memory repository, their 600 × 900 posters from a stand-in on loopback decoded
// 480 pixels wide. Prints the time until the first screen's pictures are all decoded,
// then holds Down three screens of rows and Up back to the top, printing the time from
// each key press to the next drawn frame, the pictures fetched on the way down and
// fetched again on the way back (none: memory cache hits). Uses a temporary folder only.
#include "bench_app.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_resident.h"
#include "bench_timing.h"
#include "bench_tv_keys.h"
#include "core/layout/form_factor.h"
#include "devservice/dev_service.h"
#include "services/free_hd/free_hd_providers.h"
#include "services/free_hd/free_hd_repository.h"
#include "platform/http/network_transport.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kTvFreeHdGridQml = R"(
import QtQuick
import Korvanta

TvFreeHdListView {}
)";

constexpr int kTvFhBenchTitles = 96;

// The catalogue from memory: only the pictures travel.
class TvFhBenchRepository : public kx::FreeHdRepository {
public:
    explicit TvFhBenchRepository(QString imageBase) : m_imageBase(std::move(imageBase)) {}
    QCoro::Task<kx::Paged<kx::FreeHdCard>> list(kx::FreeHdQuery, qint64 page, qint64 limit) override {
        kx::Paged<kx::FreeHdCard> paged;
        paged.page = page;
        paged.limit = limit;
        paged.total = kTvFhBenchTitles;
        for (qint64 i = (page - 1) * limit; i < std::min<qint64>(page * limit, kTvFhBenchTitles); ++i) {
            kx::FreeHdCard card;
            card.slug = QStringLiteral("phim-%1").arg(i);
            card.name = QStringLiteral("Phim hoạt hình số %1").arg(i + 1);
            card.poster = m_imageBase + card.slug + QStringLiteral(".jpg");
            card.year = 2020 + i % 5;
            card.episodeCurrent = QStringLiteral("Tập %1").arg(i + 1);
            card.done = i % 4 == 0;
            card.hasApp4k = i % 5 == 0;
            paged.items.push_back(card);
        }
        co_return paged;
    }
    QCoro::Task<kx::FreeHdDetail> detail(QString) override { co_return kx::FreeHdDetail{}; }
    QCoro::Task<kx::FreeHdPlay> episode(QString, QString) override { co_return kx::FreeHdPlay{}; }

private:
    QString m_imageBase;
};

// No picture near the view is loading, and at least one is drawn.
bool tvFhBenchPicturesShown(QQuickItem* root) {
    int ready = 0;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == QLatin1String("kx-network-image-picture") && item->isVisible()) {
            if (item->property("status").toInt() == 1)
                return false;
            ready += item->property("status").toInt() == 2 ? 1 : 0;
        }
        pending.append(item->childItems());
    }
    return ready > 0;
}

// `presses` presses of `key` as a held key repeats, each press's time to the drawn frame
// added to `frames`; the pictures near the view are let arrive after each.
void tvFhBenchHold(QQuickView& view, Qt::Key key, int presses, std::vector<double>& frames) {
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&view, &press);
        if (kxbench::waitForDrawnFrame(view, 200))
            frames.push_back(timer.nsecsElapsed() / 1e3);
        kxbench::runLoopFor(120);
    }
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    devservice::DevService service;
    int served = 0;
    kxbench::servePosters(service, &served);
    if (service.listen(0) == 0) {
        std::fprintf(stderr, "devservice: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    QTemporaryDir folder;
    kx::ImageLoaderOptions options;
    options.cacheDir = folder.path() + QStringLiteral("/images");
    options.serviceOrigin = service.origin();
    auto loader = std::make_shared<kx::ImageLoader>(std::make_shared<kx::http::NetworkTransport>(), options);
    kx::ProviderContainer container(
        {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::tv), kx::imageLoaderProvider.overrideWithValue(loader),
         kx::freeHdRepositoryProvider.overrideWithValue(std::shared_ptr<kx::FreeHdRepository>(
             std::make_shared<TvFhBenchRepository>(service.origin() + QStringLiteral("/img/"))))});
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    QElapsedTimer decode;
    decode.start();
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("TvFreeHdGridBench.qml"), kTvFreeHdGridQml,
                               QSize(1280, 720), {{QStringLiteral("width"), 1280}, {QStringLiteral("height"), 720}}))
        return 1;
    view.show();
    view.requestActivate();
    while (!tvFhBenchPicturesShown(view.rootObject()) && decode.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.grabWindow();
    }
    const double firstScreenMs = decode.nsecsElapsed() / 1e6;
    const int firstFetched = served;
    kxbench::runLoopFor(1000);
    const QString first = kxbench::focusedName(view);

    // A screen holds three rows of cards.
    std::vector<double> down;
    tvFhBenchHold(view, Qt::Key_Down, 9, down);
    const QString bottom = kxbench::focusedName(view);
    const int fetchedDown = served;
    std::vector<double> up;
    tvFhBenchHold(view, Qt::Key_Up, 9, up);
    const int fetchedBack = served - fetchedDown;

    std::printf("TV free HD grid, 1280 x 720, software renderer, ratio %.2f, %d titles, posters decoded 480 px wide\n",
                view.effectiveDevicePixelRatio(), kTvFhBenchTitles);
    std::printf("%-44s %8.1f ms (%d pictures fetched)\n", "first screen shown with every picture", firstScreenMs,
                firstFetched);
    std::printf("first focus \"%s\"; after Down x9 \"%s\"; after Up x9 \"%s\"\n", qPrintable(first), qPrintable(bottom),
                qPrintable(kxbench::focusedName(view)));
    kxbench::report("Down held: key press to drawn frame", int(down.size()), kxbench::summarise(down));
    kxbench::report("Up held: key press to drawn frame", int(up.size()), kxbench::summarise(up));
    std::printf("%-44s %8d fetched on the way down, %d fetched again on the way back\n", "pictures", fetchedDown - firstFetched,
                fetchedBack);
    std::printf("decoded pictures held %.1f MiB; resident memory %.1f MiB\n", loader->memoryBytes() / 1048576.0,
                kxbench::residentMiB());
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

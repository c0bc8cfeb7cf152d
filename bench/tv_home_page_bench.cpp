// The TV home page (1280 × 720, software renderer) signed out, with four lists of 24 cards
// and the donation card: holding Down from the first focus through the page, then Right
// along the 24 posters of the row it ends on. Prints the time from each repeated key press
// to the next drawn frame and the decoded pictures held. Posters come from a stand-in on
// loopback as in the home page harness. Uses a temporary folder only.
#include "bench_app.h"
#include "bench_home_data.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_resident.h"
#include "bench_timing.h"
#include "bench_tv_keys.h"
#include "core/layout/form_factor.h"
#include "data/repositories/catalog_providers.h"
#include "devservice/dev_service.h"
#include "services/session/session_controller.h"
#include "services/donate/donate_providers.h"
#include "features/home/home_providers.h"
#include "platform/http/network_transport.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const char* const kTvHomeBenchQml = R"(
import QtQuick
import Korvanta

HomeScreen {}
)";

// Presses `key` as a held key repeats until the focus stops moving (or `most` presses),
// adding each press's time to the drawn frame to `frames`; returns the presses that moved.
int tvHomeBenchHold(QQuickView& view, Qt::Key key, int most, std::vector<double>& frames) {
    int moved = 0;
    int still = 0;
    QString focused = kxbench::focusedName(view);
    for (int i = 0; i < most && still < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&view, &press);
        if (kxbench::waitForDrawnFrame(view, 200))
            frames.push_back(timer.nsecsElapsed() / 1e3);
        const QString now = kxbench::focusedName(view);
        still = now == focused ? still + 1 : 0;
        moved += now == focused ? 0 : 1;
        focused = now;
    }
    return moved;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    devservice::DevService service;
    kxbench::servePosters(service);
    if (service.listen(0) == 0) {
        std::fprintf(stderr, "devservice: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString imageBase = service.origin() + QStringLiteral("/img/");

    const kx::HomeData home = kxbench::homeBenchLists(imageBase);
    kx::MovieDetail hero;
    hero.card = home.hot.first();
    hero.banner = imageBase + QStringLiteral("hero-banner.jpg");
    hero.description = QStringLiteral("Một hành trình dài qua núi sông.");

    QTemporaryDir folder;
    kx::ImageLoaderOptions options;
    options.cacheDir = folder.path() + QStringLiteral("/images");
    options.serviceOrigin = service.origin();
    auto loader = std::make_shared<kx::ImageLoader>(std::make_shared<kx::http::NetworkTransport>(), options);
    std::vector<kx::Override> overrides{
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::tv),
        kx::imageLoaderProvider.overrideWithValue(loader),
        kx::homeProvider.overrideWithValue(kx::Cached<kx::HomeData>{home, false}),
        kx::signedInProvider.overrideWithValue(std::nullopt),
        kx::tvHomeSignedOutProvider.overrideWithValue(true),
        kx::homeFreeHdProvider.overrideWithValue(QList<kx::HomeFreeHdCard>{}),
        kx::donateProgressProvider.overrideWithValue(kxbench::homeBenchProgress()),
    };
    for (const QList<kx::MovieCard>& list : {home.hot, home.latest, home.popular, home.airing})
        for (const kx::MovieCard& card : list) {
            kx::MovieDetail detail = hero;
            detail.card = card;
            overrides.push_back(kx::movieDetailProvider(card.alias).overrideWithValue(detail));
        }
    kx::ProviderContainer container(std::move(overrides));
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("TvHomeBench.qml"), kTvHomeBenchQml,
                               QSize(1280, 720), {{QStringLiteral("width"), 1280}, {QStringLiteral("height"), 720}}))
        return 1;
    view.show();
    view.requestActivate();
    kxbench::runLoopFor(3000);  // the lists, the posters and the hero settle
    const QString first = kxbench::focusedName(view);
    if (first.isEmpty()) {
        std::fprintf(stderr, "nothing took the first focus\n");
        return 1;
    }

    std::vector<double> down;
    const int rows = tvHomeBenchHold(view, Qt::Key_Down, 40, down);
    const QString bottom = kxbench::focusedName(view);
    std::vector<double> right;
    const int posters = tvHomeBenchHold(view, Qt::Key_Right, 40, right);

    std::printf("TV home, 1280 x 720, software renderer, signed out, 4 lists of 24 posters and the donation card\n");
    std::printf("first focus \"%s\"; Down moved %d times to \"%s\"; Right moved %d times to \"%s\"\n", qPrintable(first),
                rows, qPrintable(bottom), posters, qPrintable(kxbench::focusedName(view)));
    kxbench::report("Down held: key press to drawn frame", int(down.size()), kxbench::summarise(down));
    kxbench::report("Right held: key press to drawn frame", int(right.size()), kxbench::summarise(right));
    std::vector<double> all = down;
    all.insert(all.end(), right.begin(), right.end());
    std::printf("worst frame %.1f ms\n", *std::max_element(all.begin(), all.end()) / 1e3);
    std::printf("decoded pictures held %.1f MiB; resident memory %.1f MiB\n", loader->memoryBytes() / 1048576.0,
                kxbench::residentMiB());
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

// The loaded desktop home page (1280 × 800, software renderer): its CPU share and resident
// memory while it sits idle for 30 s, then frame times while the page scrolls. The lists
// (24 cards each), the free HD row's 12 titles and the donation progress are given;
// posters come from a stand-in on loopback as in the card grid harness. Uses a temporary
// folder only.
#include "bench_app.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "data/repositories/catalog_providers.h"
#include "devservice/dev_service.h"
#include "features/auth/session_controller.h"
#include "features/donate/donate_providers.h"
#include "features/free_hd/free_hd_home_row.h"
#include "features/home/home_providers.h"
#include "main.h"
#include "platform/http/network_transport.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kHomeBenchQml = R"(
import QtQuick
import Korvanta

HomeScreen {}
)";

QList<kx::MovieCard> homeBenchCards(const QString& list, const QString& imageBase) {
    QList<kx::MovieCard> cards;
    for (int i = 0; i < 24; ++i) {
        kx::MovieCard card;
        card.id = list + QString::number(i);
        card.alias = list + QStringLiteral("-phim-") + QString::number(i);
        card.title = QStringLiteral("Phim %1 số %2").arg(list).arg(i + 1);
        card.poster = imageBase + card.alias + QStringLiteral(".jpg");
        card.episodeText = QStringLiteral("Tập %1").arg(i + 1);
        card.country = i % 2 ? QStringLiteral("Trung Quốc") : QStringLiteral("Nhật Bản");
        cards.append(card);
    }
    return cards;
}

QList<kx::FreeHdCard> homeBenchFreeHdCards(const QString& imageBase) {
    QList<kx::FreeHdCard> cards;
    for (int i = 0; i < 12; ++i) {
        kx::FreeHdCard card;
        card.slug = QStringLiteral("hoat-hinh-") + QString::number(i);
        card.name = QStringLiteral("Hoạt hình số %1").arg(i + 1);
        card.poster = imageBase + card.slug + QStringLiteral(".jpg");
        card.episodeCurrent = QStringLiteral("Tập %1").arg(i + 1);
        cards.append(card);
    }
    return cards;
}

double homeBenchCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double homeBenchResidentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / 1048576.0 : 0;
}

// Lets the event loop sleep between events, as the app's does, for `seconds`.
void homeBenchRun(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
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

    kx::HomeData home;
    home.hot = homeBenchCards(QStringLiteral("hot"), imageBase);
    home.latest = homeBenchCards(QStringLiteral("latest"), imageBase);
    home.popular = homeBenchCards(QStringLiteral("popular"), imageBase);
    home.airing = homeBenchCards(QStringLiteral("airing"), imageBase);
    kx::DonateProgress progress;
    progress.open = true;
    progress.raisedVnd = 1250000;
    progress.goalVnd = 5000000;
    progress.percent = 25;
    progress.donors = 12;

    QTemporaryDir folder;
    kx::ImageLoaderOptions options;
    options.cacheDir = folder.path() + QStringLiteral("/images");
    options.serviceOrigin = service.origin();
    auto loader = std::make_shared<kx::ImageLoader>(std::make_shared<kx::http::NetworkTransport>(), options);
    kx::ProviderContainer container({
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::imageLoaderProvider.overrideWithValue(loader),
        kx::homeProvider.overrideWithValue(kx::Cached<kx::HomeData>{home, false}),
        kx::signedInProvider.overrideWithValue(std::nullopt),
        kx::homePaymentsEnabledProvider.overrideWithValue(true),
        kx::homeShopEnabledProvider.overrideWithValue(true),
        kx::homeFreeHdEnabledProvider.overrideWithValue(true),
        kx::freeHdHomeRowProvider.overrideWithValue(homeBenchFreeHdCards(imageBase)),
        kx::donateProgressProvider.overrideWithValue(progress),
    });
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("HomeBench.qml"), kHomeBenchQml, QSize(1280, 800)))
        return 1;
    view.show();
    homeBenchRun(3);  // the lists, the posters and the hero settle
    QQuickItem* list = nullptr;
    for (QQuickItem* item : view.rootObject()->findChildren<QQuickItem*>(QStringLiteral("home-list")))
        if (item->isVisible())
            list = item;
    if (!list) {
        std::fprintf(stderr, "the home list did not show\n");
        return 1;
    }

    // Placeholders still pulsing keep the render loop busy while idle.
    int pulsing = 0;
    for (QQuickItem* item : view.rootObject()->findChildren<QQuickItem*>())
        if (item->property("pulsing").toBool()) {
            ++pulsing;
            if (pulsing <= 5)
                std::printf("pulsing: %s in %s\n", item->metaObject()->className(),
                            item->parentItem() ? qPrintable(item->parentItem()->objectName()) : "-");
        }
    std::printf("placeholders pulsing after load: %d\n", pulsing);

    const double idleSeconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30.0;
    const double cpuBefore = homeBenchCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    homeBenchRun(idleSeconds);
    const double cpu = homeBenchCpuSeconds() - cpuBefore;
    const double wall = idle.nsecsElapsed() / 1e9;
    std::printf("desktop home, 1280 x 800, software renderer, loaded, idle %.0f s\n", idleSeconds);
    std::printf("idle CPU share %.2f %% of one core; resident memory %.1f MiB\n", 100 * cpu / wall,
                homeBenchResidentMiB());

    std::vector<double> frames;
    const qreal bottom = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
    qreal y = 0;
    int direction = 1;
    for (int i = 0; i < 300; ++i) {
        y += 60 * direction;
        if (y >= bottom || y <= 0) {
            y = std::clamp<qreal>(y, 0, bottom);
            direction = -direction;
        }
        list->setProperty("contentY", y);
        QElapsedTimer frame;
        frame.start();
        QCoreApplication::processEvents();
        const QImage image = view.grabWindow();
        frames.push_back(frame.nsecsElapsed() / 1e3);
        if (image.isNull())
            break;
    }
    kxbench::report("scroll 60 px/frame over the loaded page (frame time)", int(frames.size()),
                    kxbench::summarise(frames));
    std::printf("resident memory after scrolling %.1f MiB\n", homeBenchResidentMiB());
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

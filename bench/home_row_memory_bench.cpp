// What each row of the loaded desktop home page (1280 × 800, as home_page_bench shows it)
// holds in memory: shows the page with every row, or with the row named on the command
// line left out, lets it settle and prints one line "<row> <peak KiB> <resident KiB>
// <decoded picture KiB> <items>". Rows: latest, hot, popular, airing (24 cards each),
// freehd (12 titles), donate, pictures (every row, no pictures), rows (no row at all),
// none (the whole page). One process a figure: run it through bench/home_row_memory.sh,
// which pairs each row's absence with the whole page.
#include "bench_app.h"
#include "bench_home_data.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "services/session/session_controller.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"

#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const char* const kRowBenchQml = R"(
import QtQuick
import Korvanta

HomeScreen {}
)";

// A field of /proc/self/status, in KiB.
long rowBenchStatus(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return 0;
}

int itemsUnder(const QQuickItem* item) {
    int count = 1;
    for (const QQuickItem* child : item->childItems())
        count += itemsUnder(child);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::ViewBenchApp app(argc, argv, kxbench::BenchRenderer::openGl);
    QStandardPaths::setTestModeEnabled(true);
    const QString row = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("none");

    kxbench::PosterStandIn posters;
    if (!posters.start())
        return 1;
    const QString imageBase = row == QLatin1String("pictures") ? QStringLiteral("") : posters.imageBase();
    kx::HomeData home = kxbench::homeBenchLists(imageBase);
    if (row == QLatin1String("pictures"))
        for (QList<kx::MovieCard>* list : {&home.hot, &home.latest, &home.popular, &home.airing})
            for (kx::MovieCard& card : *list)
                card.poster.clear();
    const bool noRows = row == QLatin1String("rows");
    // The hero is picked from the hot list: a page without it keeps one hot card.
    if (noRows || row == QLatin1String("hot"))
        home.hot = home.hot.mid(0, 1);
    if (noRows || row == QLatin1String("latest"))
        home.latest.clear();
    if (noRows || row == QLatin1String("popular"))
        home.popular.clear();
    if (noRows || row == QLatin1String("airing"))
        home.airing.clear();
    kx::DonateProgress progress = kxbench::homeBenchProgress();
    progress.open = !(noRows || row == QLatin1String("donate"));
    QList<kx::FreeHdCard> freeHd = kxbench::homeBenchFreeHdCards(imageBase);
    if (noRows || row == QLatin1String("freehd"))
        freeHd.clear();
    if (row == QLatin1String("pictures"))
        for (kx::FreeHdCard& card : freeHd)
            card.poster.reset();

    std::vector<kx::Override> overrides;
    overrides.push_back(kx::homeProvider.overrideWithValue(kx::Cached<kx::HomeData>{home, false}));
    overrides.push_back(kx::homePaymentsEnabledProvider.overrideWithValue(true));
    overrides.push_back(kx::homeShopEnabledProvider.overrideWithValue(true));
    overrides.push_back(kx::homeFreeHdEnabledProvider.overrideWithValue(!freeHd.isEmpty()));
    overrides.push_back(kx::freeHdHomeRowProvider.overrideWithValue(freeHd));
    overrides.push_back(kx::donateProgressProvider.overrideWithValue(progress));
    overrides.push_back(kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop));
    overrides.push_back(kx::imageLoaderProvider.overrideWithValue(posters.loader));
    overrides.push_back(kx::signedInProvider.overrideWithValue(std::nullopt));
    kx::ProviderContainer container(std::move(overrides));
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("HomeRowBench.qml"), kRowBenchQml,
                               QSize(1280, 800)))
        return 1;
    view.show();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);  // the lists, the posters and the hero settle
    loop.exec();
    std::printf("%s %ld %ld %lld %d\n", qPrintable(row), rowBenchStatus("VmHWM:"), rowBenchStatus("VmRSS:"),
                posters.loader->memoryBytes() / 1024, itemsUnder(view.contentItem()));
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

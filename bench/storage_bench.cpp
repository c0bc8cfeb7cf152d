// Timings of the local store: the cold open of the database with the first load of the
// twenty settings, and the round trip of one read or write through the SQLite worker.
// Prints a table; uses a temporary folder only.
#include "data/db/app_database.h"
#include "features/account/settings/app_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kx;

namespace {

struct Summary {
    double median;
    double p95;
    double mean;
};

Summary summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    double total = 0;
    for (double m : micros)
        total += m;
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
    return {at(0.5), at(0.95), total / micros.size()};
}

void report(const char* what, int runs, const Summary& s) {
    std::printf("%-46s %6d runs  median %9.1f us  p95 %9.1f us  mean %9.1f us\n", what, runs, s.median, s.p95,
                s.mean);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const DatabaseFolders folders{tmp.filePath(QStringLiteral("support")), {}};

    {
        // A database as a used app leaves it: all twenty settings stored, some other rows.
        auto db = AppDatabase::open(folders);
        AppSettingsStore store(db);
        for (const SettingKeyBase* key : SettingKeys::all())
            QCoro::waitFor(store.writeSettingValue(*key, key->defaultSettingValue()));
        for (int i = 0; i < 200; ++i)
            QCoro::waitFor(db->setValue(QStringLiteral("offline.item.%1").arg(i), QString(500, QLatin1Char('x'))));
    }

    constexpr int openRuns = 50;
    std::vector<double> coldOpen;
    for (int i = 0; i < openRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto db = AppDatabase::open(folders);
        const AppSettings settings = QCoro::waitFor(AppSettingsStore(db).load());
        coldOpen.push_back(timer.nsecsElapsed() / 1000.0);
        if (!(settings == AppSettings()))
            return 1;
    }
    report("cold open + load of the twenty settings", openRuns, summarise(coldOpen));

    auto db = AppDatabase::open(folders);
    QCoro::waitFor(db->opened());
    constexpr int runs = 2000;
    std::vector<double> gets;
    std::vector<double> sets;
    std::vector<double> updates;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(db->getValue(QStringLiteral("settings.skipIntro.v1")));
        gets.push_back(timer.nsecsElapsed() / 1000.0);
        timer.restart();
        QCoro::waitFor(db->setValue(QStringLiteral("settings.skipIntro.v1"), i % 2 ? QStringLiteral("true")
                                                                                    : QStringLiteral("false")));
        sets.push_back(timer.nsecsElapsed() / 1000.0);
        timer.restart();
        QCoro::waitFor(db->update(QStringLiteral("metered.usage.v1"),
                                  [i](const auto&) { return std::optional<QString>(QString::number(i)); }));
        updates.push_back(timer.nsecsElapsed() / 1000.0);
    }
    report("getValue (one awaited round trip)", runs, summarise(gets));
    report("setValue (one awaited upsert)", runs, summarise(sets));
    report("update (read + write under the key lock)", runs, summarise(updates));
    return 0;
}

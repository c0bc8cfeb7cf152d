// Timings of the local store: the cold open of the database with the first load of the
// twenty settings, and the round trip of one read or write through the SQLite worker.
// Prints a table; uses a temporary folder only.
#include "data/db/app_database.h"
#include "services/settings/app_settings.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

using namespace kx;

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
    kxbench::report("cold open + load of the twenty settings", openRuns, kxbench::summarise(coldOpen));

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
    kxbench::report("getValue (one awaited round trip)", runs, kxbench::summarise(gets));
    kxbench::report("setValue (one awaited upsert)", runs, kxbench::summarise(sets));
    kxbench::report("update (read + write under the key lock)", runs, kxbench::summarise(updates));
    return 0;
}

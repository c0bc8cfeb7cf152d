// Timings of the device-local story library with 500 marks stored in each list: a
// favourite toggle (a removal and an insertion in turn) and a history write, each a read,
// change and write of the whole list through the SQLite worker. Prints a table; uses a
// temporary folder only.
#include "data/db/app_database.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace kx;

namespace {

StoryMark benchMark(int i) {
    return StoryMark{QStringLiteral("truyen-%1").arg(i), QStringLiteral("Truyện số %1").arg(i), QStringLiteral("Tác giả"),
                     120, i % 2 == 0, i % 50, QStringLiteral("Chương"), QDateTime::currentDateTime()};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    auto db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), {}});
    QCoro::waitFor(db->opened());
    auto prefs = std::make_shared<DbStoryPrefs>(db);

    QList<StoryMark> marks;
    for (int i = 0; i < 500; ++i)
        marks.push_back(benchMark(i));
    QCoro::waitFor(prefs->write(QStringLiteral("story.favorites.v1"), encodeMarks(marks)));
    QCoro::waitFor(prefs->write(QStringLiteral("story.history.v1"), encodeMarks(marks)));

    constexpr int runs = 500;
    std::vector<double> toggles;
    std::vector<double> historyWrites;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(story_library::toggleFavorite(prefs, benchMark(250)));
        toggles.push_back(timer.nsecsElapsed() / 1000.0);
        timer.restart();
        QCoro::waitFor(story_library::recordHistory(prefs, benchMark(i % 500)));
        historyWrites.push_back(timer.nsecsElapsed() / 1000.0);
    }
    kxbench::report("favourite toggle, 500 marks stored", runs, kxbench::summarise(toggles));
    kxbench::report("history write, 500 marks stored", runs, kxbench::summarise(historyWrites));
    return 0;
}

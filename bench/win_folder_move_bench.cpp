// Moving downloads to a new desktop folder on another volume: one big file moved by the
// folder mover against `cp` of the same file, with the UI loop's timer lateness meanwhile;
// and OfflineStore::all at 1,000 and 5,000 records, which the desktop record list reads
// again on every store change. Usage: win_folder_move_bench [GiB, default 3] [target
// volume, default /dev/shm]. Source in a temporary folder under /tmp.
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "features/downloads/win_file_ops.h"
#include "features/downloads/win_folder_mover.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// Makes a completed record for a file in dir. The recorded size is a fixed 700 MiB, whatever the
// length of the file main writes under that name.
OfflineItem moveBenchRecord(int n, const QString& dir) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    item.dirPath = dir;
    item.status = OfflineStatus::completed;
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg(n % 20 + 1));
    item.meta.insert(QStringLiteral("poster"), QStringLiteral("https://cdn.example.test/posters/m.jpg"));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.fileName = item.episodeId + QStringLiteral(".mkv");
    item.subtitleFileName = item.episodeId + QStringLiteral(".ass");
    item.sizeBytes = 734003200;
    item.downloadedBytes = item.sizeBytes;
    return item;
}

// Fills the file by writing one 8 MiB block over and over, so memory use stays the same for any
// size.
bool moveBenchWriteFile(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(8 << 20, 'k');
    // Changes the first byte of each 4 KiB page, so the pages are not all alike; the value wraps
    // and repeats after 256 pages.
    for (int i = 0; i < block.size(); i += 4096)
        block[i] = char(i / 4096);
    // The last write is cut to what is left. For 200,000 bytes there is one short write, then left
    // turns negative and the loop ends.
    for (qint64 left = bytes; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    return file.flush();
}

// Records how late each tick of a 16 ms timer comes while the loop runs.
class MoveBenchJitter {
public:
    MoveBenchJitter() {
        // The lambda holds this without a context object. That works because the timer is a
        // member, so the connection ends with the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // The first tick has no earlier one to compare with and only sets the mark. After that
            // a gap of 21 ms records 5,000 microseconds, and a gap under 16 ms counts as 0.
            if (m_last >= 0)
                m_lateness.push_back(std::max<double>(0, (now - m_last) / 1000.0 - 16000.0));
            m_last = now;
        });
        // Qt's default coarse timer may drift by about 5 percent of the interval, which would show
        // up as false lateness.
        m_timer.setTimerType(Qt::PreciseTimer);
    }
    void start() {
        m_lateness.clear();
        // -1 marks that no tick has come yet; 0 or more is a time on m_clock.
        m_last = -1;
        m_clock.start();
        m_timer.start(16);
    }
    std::vector<double> stop() {
        m_timer.stop();
        return m_lateness;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    std::vector<double> m_lateness;
};

double moveBenchMax(const std::vector<double>& values) {
    double most = 0;
    for (double v : values)
        most = std::max(most, v);
    return most;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double gib = args.size() > 1 ? args[1].toDouble() : 3.0;
    const QString volume = args.size() > 2 ? args[2] : QStringLiteral("/dev/shm");
    // Fractions work: 0.5 gives 536870912 bytes.
    const qint64 bytes = qint64(gib * (1LL << 30));

    // Both folders remove themselves with their contents when main returns, on the early error
    // returns too.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/korvanta-move-bench-XXXXXX"));
    QTemporaryDir target(volume + QStringLiteral("/korvanta-move-bench-XXXXXX"));
    if (!tmp.isValid() || !target.isValid())
        return 1;
    auto db = AppDatabase::open({tmp.filePath(QStringLiteral("support")), {}});
    auto store = OfflineStore::create(db);

    // ---- the move
    const QString oldDir = tmp.filePath(QStringLiteral("cu"));
    // QFile does not create missing folders, so this comes before the source is written.
    QDir().mkpath(oldDir);
    const OfflineItem item = moveBenchRecord(1, oldDir);
    std::printf("writing %.2f GiB source...\n", gib);
    if (!moveBenchWriteFile(*item.filePath(), bytes) || !moveBenchWriteFile(*item.subtitlePath(), 200000))
        return 1;
    QCoro::waitFor(store->put(item));

    QElapsedTimer clock;
    clock.start();
    const int cpStatus = QProcess::execute(QStringLiteral("cp"), {*item.filePath(), target.filePath(QStringLiteral("cp-copy"))});
    const double cpSeconds = clock.nsecsElapsed() / 1e9;
    // Frees the space before the mover runs. With the default size the target volume would
    // otherwise have to hold two copies, 6 GiB.
    QFile::remove(target.filePath(QStringLiteral("cp-copy")));
    if (cpStatus != 0)
        return 1;

    MoveBenchJitter jitter;
    // The ticks fire only while waitFor below runs this thread's event loop, so any stretch in
    // which the mover blocks the thread appears as lateness.
    jitter.start();
    clock.restart();
    // The inner waitFor reads the records first, and that read is inside the measured time.
    const MoveReport report = QCoro::waitFor(moveOfflineItems(std::make_shared<UnknownFreeSpace>(),
                                                              QCoro::waitFor(store->all()), std::nullopt, store,
                                                              target.filePath(QStringLiteral("moi")),
                                                              std::make_shared<const WinFileOps>()));
    const double moveSeconds = clock.nsecsElapsed() / 1e9;
    const std::vector<double> lateness = jitter.stop();
    // Only a report naming exactly this record counts; a skipped or failed move would give a
    // meaningless speed.
    if (report.moved != QStringList{item.id()})
        return 1;
    // Both speeds divide the big file's size by the time: 3 GiB in 2 s prints 1536 MiB/s. The
    // percentage is cp's time over the mover's, so above 100 the mover was faster.
    const double gb = bytes / double(1LL << 30);
    std::printf("cp to %s:                   %7.2f s  %7.0f MiB/s\n", qPrintable(volume), cpSeconds, gb * 1024 / cpSeconds);
    std::printf("folder mover to %s:         %7.2f s  %7.0f MiB/s  (%.0f %% of cp)\n", qPrintable(volume), moveSeconds,
                gb * 1024 / moveSeconds, 100.0 * cpSeconds / moveSeconds);
    // Empty when the move ended before a second tick, as one tick alone gives no gap.
    if (!lateness.empty()) {
        kxbench::report("UI timer lateness during the move (16 ms ticks)", int(lateness.size()),
                        kxbench::summarise(lateness));
        std::printf("UI timer lateness max: %.1f ms\n", moveBenchMax(lateness) / 1000.0);
    }

    // ---- the record list
    for (const int records : {1000, 5000}) {
        // A fresh database for each size keeps the first 1,000 records out of the second list.
        QTemporaryDir listTmp;
        auto listDb = AppDatabase::open({listTmp.filePath(QStringLiteral("support")), {}});
        auto listStore = OfflineStore::create(listDb);
        for (int i = 0; i < records; ++i)
            QCoro::waitFor(listStore->put(moveBenchRecord(i, QStringLiteral("/home/u/Phim"))));
        std::vector<double> times;
        for (int run = 0; run < 20; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QList<OfflineItem> all = QCoro::waitFor(listStore->all());
            times.push_back(timer.nsecsElapsed() / 1000.0);
            // Checked after the time is taken, so a short or long list stops the bench instead of
            // being reported.
            if (all.size() != records)
                return 1;
        }
        kxbench::report(records == 1000 ? "OfflineStore::all, 1,000 records" : "OfflineStore::all, 5,000 records", 20,
                        kxbench::summarise(times));
        // The store works on the database, so it is disposed before the database closes.
        listStore->dispose();
        listDb->close();
    }
    store->dispose();
    db->close();
    return 0;
}

// Resident memory of the shared player over titles played in turn, in the whole app over
// the whole stand-in service with real libmpv under X: each title's page opened, its watch
// button pressed, a few seconds played in place, then the next title. Prints the resident
// size (VmRSS) after each title and how far the last is above the figure after the first;
// what a title leaves behind (an engine, a texture, a subtitle file) shows as growth.
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" build/ci/bench/shared_player_memory_bench
//        [media folder of scripts/make-media] [titles, default 10] [seconds each, default 4]
// Title pages alone: --gtest_filter='*TitlePages*' [media folder] [pages]; with
// KX_BENCH_CYCLE=n the first n titles in turn, KX_BENCH_BASE=k compares with page k (whose
// title is opened once more at the end for a census of like with like), and
// KX_BENCH_EXIT_NOW=1 ends the process at once after the last page (or title played), so
// that a heap profiler (heaptrack) reports what is alive then as never freed.
// Titles played only: KX_BENCH_HOLD_SEC=s keeps the last title playing s seconds after
// printing malloc_info, for gdb to tell which thread owns which arena (`thread_arena`);
// before each reading KX_BENCH_RELEASE_SG=1 asks the window to release the scene graph's
// cached resources (and prints the longest gap between frames before and after it) and
// KX_BENCH_TRIM_BEFORE_READ=1 trims malloc, to see what each of those would give back;
// KX_BENCH_SMAPS_DIR=folder keeps a copy of /proc/self/smaps after each title there, to
// compare mapping by mapping.
#include "bench_memory_map.h"
#include "bench_object_census.h"
#include "bench_resident.h"
#include "bench_shared_player.h"
#include "core/player/app_subtitle_folder.h"
#include "core/player/app_subtitle_pins.h"
#include "platform/media/mpv_gl_renderer.h"
#include "platform/media/mpv_player.h"
#include "platform/memory/freed_heap_return.h"
#include "ui/image_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

int benchTitles = 10;
int benchPlaySec = 4;

// What a title may leave behind besides memory: threads (each libmpv player runs its
// own), open files, the subtitle copies on disk and those still pinned by a player; and
// how many libmpv renderers were made, handles destroyed and freed heap trims done so far.
QString leftBehind() {
    const auto entries = [](const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
    };
    return QStringLiteral("threads %1, open files %2, subtitle copies %3 (%4 pinned), mpv renderers made %5, "
                          "handles destroyed %6, heap trims %7")
        .arg(entries(QStringLiteral("/proc/self/task")))
        .arg(entries(QStringLiteral("/proc/self/fd")))
        .arg(entries(kx::appSubtitleFolderPath()))
        .arg(kx::AppSubtitlePins::instance().pinnedFiles().size())
        .arg(kx::MpvGlRenderer::made())
        .arg(kx::MpvPlayer::destroyedHandles())
        .arg(kx::freedHeapReturns());
}

// A copy of the process's mappings now, to compare mapping by mapping between titles.
void keepSmaps(const QString& path) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile copy(path);
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

class SharedPlayerMemory : public kxbench::SharedPlayerBench {
protected:
    // Decoded pictures held in memory by design (bounded), in MiB.
    double decodedPicturesMiB() { return container->read(kx::imageLoaderProvider)->memoryBytes() / 1048576.0; }
};

TEST_F(SharedPlayerMemory, TitlesPlayedInTurn) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForNamed(QStringLiteral("Chi tiết và tải về")), nullptr) << "no home page";
    kxbench::printLoad();
    std::printf("home page shown: %.1f MiB resident\n", kxbench::residentMiB());

    std::vector<double> after;
    kxbench::MemoryMap firstMap;
    std::map<std::string, int> firstCensus;
    std::map<std::string, int> firstContexts;
    double firstPicturesMiB = 0;
    for (QString alias = nextTitle(); !alias.isEmpty() && int(after.size()) < benchTitles; alias = nextTitle()) {
        QQuickItem* watch = openTitle(alias);
        if (!watch || !playFrom(watch)) {
            std::printf("  %s: did not play in place (%s), next title\n", qPrintable(alias), qPrintable(describe()));
            std::fflush(stdout);
            continue;
        }
        notePlayed();
        kxtest::runFor(benchPlaySec * 1000);
        if (qEnvironmentVariableIsSet("KX_BENCH_RELEASE_SG")) {
            QElapsedTimer clock;
            clock.start();
            std::vector<qint64> swaps;
            std::mutex swapsLock;
            // Swaps are reported on the render thread.
            const auto counting = QObject::connect(
                window.get(), &QQuickWindow::frameSwapped, window.get(),
                [&] {
                    const std::lock_guard<std::mutex> lock(swapsLock);
                    swaps.push_back(clock.nsecsElapsed());
                },
                Qt::DirectConnection);
            kxtest::runFor(500);
            const qint64 at = clock.nsecsElapsed();
            window->releaseResources();
            const qint64 released = clock.nsecsElapsed();
            kxtest::runFor(1000);
            QObject::disconnect(counting);
            const std::lock_guard<std::mutex> lock(swapsLock);
            qint64 gapBefore = 0;
            qint64 gapAfter = 0;
            for (size_t i = 1; i < swaps.size(); ++i) {
                qint64& longest = swaps[i] < at ? gapBefore : gapAfter;
                longest = std::max(longest, swaps[i] - swaps[i - 1]);
            }
            std::printf("  release took %.1f ms; longest frame gap before %.1f ms, after %.1f ms (%zu frames)\n",
                        (released - at) / 1e6, gapBefore / 1e6, gapAfter / 1e6, swaps.size());
        }
        if (qEnvironmentVariableIsSet("KX_BENCH_TRIM_BEFORE_READ"))
            malloc_trim(0);
        after.push_back(kxbench::residentMiB());
        if (qEnvironmentVariableIsSet("KX_BENCH_SMAPS_DIR"))
            keepSmaps(QStringLiteral("%1/smaps-%2").arg(qEnvironmentVariable("KX_BENCH_SMAPS_DIR")).arg(after.size()));
        if (after.size() == 1) {
            firstMap = kxbench::memoryMap();
            firstCensus = kxbench::ObjectCensus::take();
            firstContexts = kxbench::ObjectCensus::takeContexts();
            firstPicturesMiB = decodedPicturesMiB();
        }
        std::printf("title %2zu %-28s %6.1f MiB resident (decoded pictures %.1f MiB); %s\n", after.size(),
                    qPrintable(alias), after.back(), decodedPicturesMiB(), qPrintable(leftBehind()));
        std::printf("    %s\n", qPrintable(kxbench::arenaSummary()));
        std::fflush(stdout);
    }
    ASSERT_EQ(int(after.size()), benchTitles) << "too few titles played";
    if (qEnvironmentVariableIsSet("KX_BENCH_HOLD_SEC")) {
        // For a debugger to attach while the last title plays: which thread holds which
        // malloc arena. Each arena's figures go to stdout first, in the arenas' own order.
        malloc_info(0, stdout);
        std::printf("holding, pid %d\n", int(::getpid()));
        std::fflush(stdout);
        kxtest::runFor(qEnvironmentVariableIntValue("KX_BENCH_HOLD_SEC") * 1000);
    }
    if (qEnvironmentVariableIsSet("KX_BENCH_EXIT_NOW")) {
        // For a heap profiler: what is alive now is reported as never freed.
        std::fflush(stdout);
        ::sleep(2);
        ::_exit(0);
    }
    kxbench::printMemoryGrowth(firstMap, kxbench::memoryMap());
    kxbench::ObjectCensus::printGrowth(firstCensus, kxbench::ObjectCensus::take());
    kxbench::ObjectCensus::printGrowth(firstContexts, kxbench::ObjectCensus::takeContexts());
    std::printf("decoded pictures (bounded cache): %.1f -> %.1f MiB\n", firstPicturesMiB, decodedPicturesMiB());
    if (closePlayer()) {
        kxtest::runFor(2000);
        std::printf("player closed: %.1f MiB resident; %s\n", kxbench::residentMiB(), qPrintable(leftBehind()));
        // A closed player's handle goes a few seconds later, after its renderer: wait for it.
        const int destroyed = kx::MpvPlayer::destroyedHandles();
        if (kxtest::runUntil([&] { return kx::MpvPlayer::destroyedHandles() > destroyed; }, 15000)) {
            kxtest::runFor(500);
            std::printf("player's handle destroyed: %.1f MiB resident; %s\n", kxbench::residentMiB(),
                        qPrintable(leftBehind()));
        }
        // What of that the allocator holds freed but not handed back (no leak, but resident).
        malloc_trim(0);
        std::printf("after handing freed heap back (malloc_trim): %.1f MiB resident\n", kxbench::residentMiB());
    }
    kxbench::printLoad();
    std::printf("after %d titles: %.1f MiB above the figure after the first (%.1f -> %.1f MiB; target <= 15)\n",
                benchTitles, after.back() - after.front(), after.front(), after.back());
}


// Title pages alone, none played: what opening a page leaves behind, with the live
// objects by class that grew from the baseline page to the last.
TEST_F(SharedPlayerMemory, TitlePagesOpenedInTurn) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());
    // Long enough for a run under a heap profiler.
    ASSERT_NE(waitForNamed(QStringLiteral("Chi tiết và tải về"), false, 240000), nullptr) << "no home page";
    kxbench::printLoad();
    const QStringList aliases = kxbench::sampleAliases();
    std::vector<double> after;
    kxbench::MemoryMap firstMap;
    std::map<std::string, int> firstCensus;
    // With a cycle, the first titles again and again: a page that stays behind shows as
    // growth beyond the first round, when every picture is in memory already.
    const int cycle = qEnvironmentVariableIntValue("KX_BENCH_CYCLE");
    // The page whose figures the last page's are compared with: by default the first
    // round's last (or the first page without a cycle).
    const int baseline = std::clamp(qEnvironmentVariableIsSet("KX_BENCH_BASE") ? qEnvironmentVariableIntValue("KX_BENCH_BASE")
                                                                               : std::max(cycle, 1),
                                    1, benchTitles);
    for (int i = 0; i < benchTitles && i < aliases.size(); ++i) {
        const QString alias = aliases.at(cycle > 0 ? i % cycle : i);
        QQuickItem* watch = openTitle(alias);
        kxtest::runFor(1000);
        after.push_back(kxbench::residentMiB());
        const kxbench::MemoryMap map = kxbench::memoryMap();
        if (int(after.size()) == baseline) {
            firstMap = map;
            firstCensus = kxbench::ObjectCensus::take();
        }
        std::printf("page %2zu %-28s %s %6.1f MiB resident, malloc in use %.1f MiB (decoded pictures %.1f MiB)\n",
                    after.size(), qPrintable(alias), watch ? "ok" : "--", after.back(),
                    map.mallocInUseKiB / 1024.0, decodedPicturesMiB());
        std::printf("    %s\n", qPrintable(kxbench::arenaSummary()));
        std::fflush(stdout);
    }
    kxbench::printMemoryGrowth(firstMap, kxbench::memoryMap());
    kxbench::ObjectCensus::printGrowth(firstCensus, kxbench::ObjectCensus::take());
    // That census also holds the difference between the baseline's page and the last one
    // (a title of 24 episodes has 21 table rows more than one of 3). The baseline's title
    // opened again leaves only what the pages in between kept alive.
    const auto aliasOfPage = [&](int page) { return aliases.at(cycle > 0 ? (page - 1) % cycle : page - 1); };
    if (aliasOfPage(baseline) != aliasOfPage(int(after.size()))) {
        QQuickItem* again = openTitle(aliasOfPage(baseline));
        kxtest::runFor(1000);
        std::printf("page %d's title opened again: %s %.1f MiB resident, malloc in use %.1f MiB (decoded pictures "
                    "%.1f MiB)\nagainst page %d, ",
                    baseline, again ? "ok" : "--", kxbench::residentMiB(), kxbench::memoryMap().mallocInUseKiB / 1024.0,
                    decodedPicturesMiB(), baseline);
        kxbench::ObjectCensus::printGrowth(firstCensus, kxbench::ObjectCensus::take());
    }
    kxbench::printLoad();
    std::printf("after %zu pages: %.1f MiB above the figure after page %d\n", after.size(),
                after.back() - after.at(baseline - 1), baseline);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("KX_BENCH_EXIT_NOW")) {
        // For a heap profiler: what is alive now is reported as never freed.
        ::sleep(2);
        ::_exit(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2)
        benchTitles = std::max(2, atoi(argv[2]));
    if (argc > 3)
        benchPlaySec = std::max(1, atoi(argv[3]));
    kxbench::ObjectCensus::install();
    return kxbench::runSharedPlayerBench(argc, argv);
}

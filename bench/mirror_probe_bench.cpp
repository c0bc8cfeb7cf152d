// Time and CPU of the mirror start probe with 1, 2, 4 and 8 mirrors, each its own
// stand-in service over plain HTTP on 127.0.0.1 serving a 1 MiB file, and the ratio of
// each to one mirror.
#include "core/player/mirror_probe.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "platform/async/spawn.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace kx;

namespace {

double benchCpuMicros() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

struct BenchRow {
    kxbench::Summary wall;
    kxbench::Summary cpu;
};

// The list and the address are taken by value because a coroutine keeps its own copies of such
// parameters across each co_await; references could outlive what the caller passed. One entry per
// run goes into each vector, and both are summarised once at the end.
QCoro::Task<BenchRow> benchProbe(QList<PlayMirror> mirrors, QString url, int runs) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = benchCpuMicros();
        QCoro::Task<QHash<QString, MirrorProbeSample>> probing =
            probeMirrors(mirrors, url, SourceKind::mkv, {}, HttpMirrorSampler());
        const QHash<QString, MirrorProbeSample> samples = co_await std::move(probing);
        // Both clocks are read before the samples are looked at, so printing an incomplete one
        // adds nothing to its run. Such a run still counts in the summary; the line on stderr is
        // the only sign of it.
        cpu.push_back(benchCpuMicros() - cpuStart);
        wall.push_back(timer.nsecsElapsed() / 1000.0);
        for (const MirrorProbeSample& sample : samples) {
            if (!sample.done)
                std::fprintf(stderr, "incomplete sample: %s\n", qPrintable(sample.toString()));
        }
    }
    co_return BenchRow{kxbench::summarise(wall), kxbench::summarise(cpu)};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir mediaDir;
    QFile file(mediaDir.filePath(QStringLiteral("two-audio.mkv")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QByteArray(1 << 20, 'x'));
    file.close();

    // The services are declared before the media because each DevMedia is built on a reference to
    // its service, and locals are destroyed in reverse order. Holding them by pointer keeps each
    // service at the same address while the vector grows.
    std::vector<std::unique_ptr<devservice::DevService>> services;
    std::vector<std::unique_ptr<devservice::DevMedia>> media;
    QList<PlayMirror> mirrors;
    for (int i = 0; i < 8; ++i) {
        services.push_back(std::make_unique<devservice::DevService>());
        if (services.back()->listen(0) == 0)
            return 1;
        // Every later DevMedia takes the first one's key, since the single address probed below is
        // made by the first and used with all mirrors. At i == 0 the vector is still empty, so
        // front() must not be called then.
        media.push_back(std::make_unique<devservice::DevMedia>(*services.back(), mediaDir.path(),
                                                               i == 0 ? QByteArray() : media.front()->signingKey()));
        const QString id = QStringLiteral("m%1").arg(i);
        mirrors.append({id, id, services.back()->origin() + QStringLiteral("/cdn")});
    }
    const QString url = devservice::DevMedia::onMirror(media.front()->mkvUrl(QStringLiteral("bench")));

    constexpr int runs = 20;
    int exitCode = 0;
    // The coroutine lambda captures nothing and gets its data as arguments: the closure is a
    // temporary that is gone once this statement ends, while the coroutine goes on during
    // app.exec().
    spawn(
        [](QList<PlayMirror> all, QString address) -> QCoro::Task<> {
            // Warm up: the first TLS-less connections and allocations.
            QCoro::Task<BenchRow> warming = benchProbe(all.mid(0, 2), address, 3);
            co_await std::move(warming);
            double oneWall = 0;
            double oneCpu = 0;
            // One mirror has to come first: its medians are the divisors for the later rows, and
            // its own row prints 1.00 for both ratios.
            for (const int count : {1, 2, 4, 8}) {
                QCoro::Task<BenchRow> measuring = benchProbe(all.mid(0, count), address, runs);
                const BenchRow row = co_await std::move(measuring);
                if (count == 1) {
                    oneWall = row.wall.median;
                    oneCpu = row.cpu.median;
                }
                const QByteArray wallName = QStringLiteral("probe, %1 mirrors, wall").arg(count).toUtf8();
                const QByteArray cpuName = QStringLiteral("probe, %1 mirrors, cpu").arg(count).toUtf8();
                kxbench::report(wallName.constData(), runs, row.wall);
                kxbench::report(cpuName.constData(), runs, row.cpu);
                std::printf("  ratio to one mirror: wall %.2f, cpu %.2f\n", row.wall.median / oneWall,
                            row.cpu.median / oneCpu);
            }
        }(mirrors, url),
        [] { QCoreApplication::quit(); },
        [&exitCode](std::exception_ptr) {
            exitCode = 1;
            QCoreApplication::quit();
        });
    const int loopCode = app.exec();
    // quit() ends the loop with code 0 even after an exception, so the failure is carried in
    // exitCode and takes precedence here.
    return exitCode != 0 ? exitCode : loopCode;
}

// The settings' image cache row on a cache of 10,000 files (in 100 folders, 4 KiB each):
// how long counting and clearing take, and the longest stall of the UI loop meanwhile
// (the gap between ticks of a 1 ms timer). Usage: image_cache_settings_bench [files].
#include "features/account/settings/image_cache_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace kx;

namespace {

bool fillCache(const QString& folder, int files) {
    const QByteArray bytes(4096, 'c');
    for (int i = 0; i < files; ++i) {
        const QString dir = folder + QStringLiteral("/data%1").arg(i % 100);
        if (i < 100 && !QDir().mkpath(dir))
            return false;
        QFile file(dir + QStringLiteral("/%1.d").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Runs `task` on the loop and answers its wall time and the longest gap between ticks.
template <typename T>
std::pair<double, double> timed(QCoreApplication& app, QCoro::Task<T> task) {
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    bool done = false;
    clock.start();
    sinceTick.start();
    ticker.start();
    // Named: a coroutine lambda must outlive its suspended call.
    auto body = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    QCoro::Task<> run = body();
    while (!done)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    return {ms, longest / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("images"));
    if (!fillCache(folder, files)) {
        std::fprintf(stderr, "cannot write the cache fixture\n");
        return 1;
    }
    DiskImageCacheService service(folder, [] {});
    qint64 bytes = 0;
    auto counting = [&]() -> QCoro::Task<> { bytes = co_await service.sizeBytes(); };
    const auto [sizeMs, sizeStall] = timed(app, counting());
    std::printf("size of %d files (%lld bytes): %8.1f ms, longest loop stall %6.2f ms\n", files,
                static_cast<long long>(bytes), sizeMs, sizeStall);
    const auto [clearMs, clearStall] = timed(app, service.clear());
    std::printf("clear of %d files:                %8.1f ms, longest loop stall %6.2f ms\n", files, clearMs,
                clearStall);
    return 0;
}

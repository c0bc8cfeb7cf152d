// The update download of a 500 MiB package from the stand-in service over loopback TLS,
// against curl on the same link with the same CA followed by sha256sum (the downloader
// verifies as it goes, so that pair is what it stands for): the rate, the ratio and the
// peak resident memory of the download; then the longest stall of the event loop while a
// download resumes from a 400 MiB ".part" (whose bytes are hashed from disk first). The
// service runs on a thread of its own, so the stall is the downloader's.
// Usage: update_download_bench [folder] (a temporary folder by default; 2 GB free needed).
#include "core/update/update_downloader.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"

#include "bench_loop_stall.h"
#include "bench_resident.h"
#include "bench_served_file.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs `work` on this loop; the loop's longest stall and the time it took.
template <typename T>
T runProbed(QCoro::Task<T> work, qint64& longestStallMs, double& seconds) {
    kxbench::LoopStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    T result = QCoro::waitFor(std::move(work));
    seconds = clock.nsecsElapsed() / 1e9;
    longestStallMs = probe.longestMs();
    return result;
}

// Peak resident size from now on: the kernel's high-water mark starts again here.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr qint64 total = 500LL * 1024 * 1024;
    constexpr qint64 partBytes = 400LL * 1024 * 1024;
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/kx-update-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/kx-update-XXXXXX"));
    const QString servedPath = temp.filePath(QStringLiteral("served.deb"));
    BenchServedFile served(servedPath, total, 113);
    if (!served.ok())
        return 2;
    const QString curlOut = temp.filePath(QStringLiteral("curl.deb"));
    const double curlSec = served.curlSeconds(curlOut, true);
    QElapsedTimer sumClock;
    sumClock.start();
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {curlOut});
    sum.waitForFinished(-1);
    const double sumSec = sumClock.nsecsElapsed() / 1e9;
    QFile::remove(curlOut);

    kx::ReleaseInfo release;
    release.url = served.url();
    release.sizeBytes = served.downloads().fileSize();
    release.sha256 = served.downloads().fileSha256();
    auto transport = std::make_shared<kx::http::NetworkTransport>(
        kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca));
    kx::UpdateDownloader downloader(transport, temp.filePath(QStringLiteral("records.json")));
    const QString target = temp.filePath(QStringLiteral("Downloads/korvanta-1.4.0.deb"));

    const double residentBefore = kxbench::residentMiB();
    resetPeakResident();
    qint64 stallMs = 0;
    double downloadSec = 0;
    runProbed(downloader.download(release, target, {}), stallMs, downloadSec);
    const double peakMiB = kxbench::statusMiB("VmHWM:");

    // The same file again from a 400 MiB partial file: the kept bytes are hashed, then
    // the rest is fetched.
    QFile::rename(target, target + QStringLiteral(".part"));
    QFile::resize(target + QStringLiteral(".part"), partBytes);
    qint64 resumeStallMs = 0;
    double resumeSec = 0;
    const QString resumed = runProbed(downloader.download(release, target, {}), resumeStallMs, resumeSec);
    const bool resumedOk = QFileInfo(resumed).size() == release.sizeBytes;

    const double mb = double(total) / 1e6;
    std::printf("curl, 500 MiB over loopback TLS:        %8.1f MB/s (%.2f s)\n", mb / curlSec, curlSec);
    std::printf("curl + sha256sum:                       %8.1f MB/s (%.2f s)\n", mb / (curlSec + sumSec),
                curlSec + sumSec);
    std::printf("update download (verified), same link:  %8.1f MB/s (%.2f s)\n", mb / downloadSec, downloadSec);
    std::printf("download rate / (curl + sha256sum):     %8.2f\n", (curlSec + sumSec) / downloadSec);
    std::printf("download rate / curl alone:             %8.2f\n", curlSec / downloadSec);
    std::printf("resident before %.1f MiB, peak during the download %.1f MiB (+%.1f)\n", residentBefore, peakMiB,
                peakMiB - residentBefore);
    std::printf("longest event-loop stall, download:     %6lld ms\n", stallMs);
    std::printf("resume from a 400 MiB part:             %8.2f s, %s\n", resumeSec, resumedOk ? "verified" : "WRONG");
    std::printf("longest event-loop stall, resume:       %6lld ms\n", resumeStallMs);
    kxbench::printLoad();
    return resumedOk ? 0 : 1;
}

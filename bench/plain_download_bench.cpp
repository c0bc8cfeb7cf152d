// A plain download of 1 GiB from the stand-in service over loopback TLS, against curl on
// the same link with the same CA, and the longest stall of the download's event loop
// meanwhile (and the most of it the loop's own work took). The service runs on a thread of
// its own, so the stall is the download's. Qt's network stack alone on the same link shows
// the most any client built on it can reach.
// Usage: plain_download_bench [folder] (a temporary folder by default; 3 GiB free needed).
#include "core/device/device_identity.h"
#include "core/external_player/plain_download.h"
#include "core/external_player/plain_downloader.h"
#include "core/external_player/plain_sink.h"
#include "core/offline/offline_download_client.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"

#include "bench_download_figures.h"
#include "bench_loop_stall.h"
#include "bench_served_file.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr qint64 total = 1024LL * 1024 * 1024;
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/kx-plain-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/kx-plain-XXXXXX"));
    BenchServedFile served(temp.filePath(QStringLiteral("served.mkv")), total, 77);
    if (!served.ok())
        return 2;
    const QString url = served.url();
    const double curlSec = served.curlSeconds(temp.filePath(QStringLiteral("curl.mkv")));
    const double qtSec = served.qtStackSeconds(kx::PlainDownloader::defaultChunkBytes);

    const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    auto transport = std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca));
    kx::PlainDownloadController::Parts parts;
    kx::ExternalLink link;
    link.url = url;
    link.kind = QStringLiteral("mkv");
    link.sizeBytes = total;
    parts.fetchLink = [link](QString) -> QCoro::Task<kx::ExternalLink> { co_return link; };
    parts.downloader = std::make_shared<kx::PlainDownloader>(kx::makeOfflineDownloadClient(device, transport));
    const QString folder = temp.filePath(QStringLiteral("KORVANTA"));
    parts.directory = [folder] { return folder; };
    parts.sinks = std::make_shared<kx::FilePlainSinkFactory>(parts.directory);
    auto controller = std::make_shared<kx::PlainDownloadController>(parts);

    kxbench::LoopStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(controller->start(QStringLiteral("bench"), QStringLiteral("e1")));
    const double plainSec = clock.nsecsElapsed() / 1e9;
    probe.stop();
    const kx::PlainDownloadState state = *controller->stateOf(QStringLiteral("e1"));
    const bool done = state.status == kx::PlainDownloadStatus::done && state.offset == total;

    const QByteArray outcome =
        done ? QByteArray("done") : state.message.value_or(QStringLiteral("not done")).toUtf8();
    kxbench::printDownloadFigures({"plain download", outcome.constData(), double(total), curlSec, qtSec, plainSec},
                                  probe);

    return done ? 0 : 1;
}

// A plain download of 1 GiB from the stand-in service over loopback TLS, against curl on
// the same link with the same CA, and the longest stall of the download's event loop
// meanwhile. The service runs on a thread of its own, so the stall is the download's.
// Usage: plain_download_bench [folder] (a temporary folder by default; 3 GiB free needed).
#include "core/device/device_identity.h"
#include "core/external_player/plain_download.h"
#include "core/external_player/plain_downloader.h"
#include "core/external_player/plain_sink.h"
#include "core/offline/offline_download_client.h"
#include "devservice/dev_service.h"
#include "devservice/offline_routes.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"

#include "../tests/support/test_tls.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr qint64 total = 1024LL * 1024 * 1024;
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/kx-plain-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/kx-plain-XXXXXX"));
    const QString served = temp.filePath(QStringLiteral("served.mkv"));
    {
        QFile file(served);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator seeded(77);
        for (qint64 at = 0; at < total; at += block.size()) {
            seeded.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }

    const kxtest::TestTls& tls = kxtest::testTls();
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevOfflineDownloads> downloads;
    QString url;
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{.keysDir = tls.keysDir});
            service->listen(0);
            downloads = std::make_unique<devservice::DevOfflineDownloads>(*service, nullptr);
            downloads->setFile(served);
            url = downloads->fileUrl(QStringLiteral("s1"), 3600);
        },
        Qt::BlockingQueuedConnection);

    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--cacert"), tls.caPath, QStringLiteral("-o"),
                                        temp.filePath(QStringLiteral("curl.mkv")), url});
    curl.waitForFinished(-1);
    const double curlSec = clock.nsecsElapsed() / 1e9;
    QFile::remove(temp.filePath(QStringLiteral("curl.mkv")));

    const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    auto transport = std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(tls.ca));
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

    // The longest gap between two ticks of a 5 ms timer on the download's loop.
    QElapsedTimer tick;
    qint64 longestStallMs = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { longestStallMs = std::max(longestStallMs, tick.restart()); });
    tick.start();
    probe.start(5);
    clock.restart();
    QCoro::waitFor(controller->start(QStringLiteral("bench"), QStringLiteral("e1")));
    const double plainSec = clock.nsecsElapsed() / 1e9;
    probe.stop();
    const kx::PlainDownloadState state = *controller->stateOf(QStringLiteral("e1"));
    const bool done = state.status == kx::PlainDownloadStatus::done && state.offset == total;

    const double mb = double(total) / 1e6;
    std::printf("curl, 1 GiB over loopback TLS:            %8.1f MB/s (%.2f s)\n", mb / curlSec, curlSec);
    std::printf("plain download, same link and CA:         %8.1f MB/s (%.2f s), %s\n", mb / plainSec, plainSec,
                done ? "done" : qPrintable(state.message.value_or(QStringLiteral("not done"))));
    std::printf("plain rate / curl rate:                   %8.2f\n", curlSec / plainSec);
    std::printf("longest event-loop stall during the download: %4lld ms\n", longestStallMs);

    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            downloads.reset();
            service.reset();
        },
        Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return done ? 0 : 1;
}

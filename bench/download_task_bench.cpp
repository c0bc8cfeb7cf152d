// A download task fetching 1 GiB from the stand-in service over loopback TLS, against curl
// on the same link with the same CA (target: the task at 0.9 of curl's rate or better), and
// the longest stall of the task's event loop meanwhile (and the most of it the loop's own
// work took). The service runs on a thread of its own, so the stall is the task's. Qt's
// network stack alone on the same link shows the most any client built on it can reach.
// Usage: download_task_bench [folder] (a temporary folder by default; 3 GiB free needed).
#include "core/device/device_identity.h"
#include "core/offline/download_task.h"
#include "core/offline/download_url_info.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "platform/http/network_transport.h"
#include "platform/http/response_stream.h"
#include "platform/http/tls_trust.h"

#include "bench_download_figures.h"
#include "bench_loop_stall.h"
#include "bench_served_file.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class BenchLinkApi final : public kx::OfflineApi {
public:
    explicit BenchLinkApi(kx::DownloadUrlInfo link) : m_link(std::move(link)) {}
    QCoro::Task<kx::DownloadUrlInfo> downloadUrl(QString, QString) override { co_return m_link; }

private:
    kx::DownloadUrlInfo m_link;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr qint64 total = 1024LL * 1024 * 1024;
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/kx-task-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/kx-task-XXXXXX"));
    BenchServedFile served(temp.filePath(QStringLiteral("served.mkv")), total, 72);
    if (!served.ok())
        return 2;
    const QString url = served.url();
    devservice::DevOfflineDownloads* downloads = &served.downloads();
    const double curlSec = served.curlSeconds(temp.filePath(QStringLiteral("curl.mkv")));
    const double qtSec = served.qtStackSeconds(kx::offlineDownloadStreamOptions().readBufferBytes);

    kx::DatabaseFolders folders;
    folders.support = temp.filePath(QStringLiteral("support"));
    std::shared_ptr<kx::AppDatabase> db = kx::AppDatabase::open(folders);
    std::shared_ptr<kx::OfflineStore> store = kx::OfflineStore::create(db);
    kx::OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s1");
    item.dirPath = temp.filePath(QStringLiteral("dl"));
    QCoro::waitFor(store->put(item));

    kx::DownloadUrlInfo link;
    link.url = QUrl(url);
    link.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    link.sizeBytes = downloads->fileSize();
    link.sha256 = downloads->fileSha256();
    link.fileName = QStringLiteral("bench.mkv");
    const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    auto transport = std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca));
    kx::DownloadTask task(item.id(), store, std::make_shared<BenchLinkApi>(link),
                          kx::makeOfflineDownloadClient(device, transport), std::make_shared<kx::UnknownFreeSpace>(), {});

    kxbench::LoopStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    const kx::DownloadOutcome outcome = QCoro::waitFor(task.run());
    const double taskSec = clock.nsecsElapsed() / 1e9;
    probe.stop();

    const QByteArray outcomeText = "outcome " + kx::toString(outcome).toUtf8();
    kxbench::printDownloadFigures({"download task", outcomeText.constData(), double(total), curlSec, qtSec, taskSec},
                                  probe);

    store->dispose();
    db->close();
    return outcome == kx::DownloadOutcome::completed ? 0 : 1;
}

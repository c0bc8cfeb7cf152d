// Runs one download task over a record in a database folder, for the tests that end the
// process (SIGKILL) or limit the size of its files (RLIMIT_FSIZE). Prints every stored
// record as "record <status> <downloadedBytes>" and at the end "outcome <outcome> <code>".
//
//   korvanta_download_task_runner <support folder> <download folder> <url> <size> <sha256>
//                                 [file size limit in bytes]
#include "core/device/device_identity.h"
#include "core/offline/download_task.h"
#include "core/offline/download_url_info.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "platform/async/user_facing_error.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <exception>
#include <cstdio>
#include <sys/resource.h>

namespace {

class RunnerLinkApi final : public kx::OfflineApi {
public:
    explicit RunnerLinkApi(kx::DownloadUrlInfo link) : m_link(std::move(link)) {}
    QCoro::Task<kx::DownloadUrlInfo> downloadUrl(QString, QString) override { co_return m_link; }

private:
    kx::DownloadUrlInfo m_link;
};

QCoro::Task<> runDownload(QStringList args) {
    kx::DatabaseFolders folders;
    folders.support = args.at(1);
    std::shared_ptr<kx::AppDatabase> db = kx::AppDatabase::open(folders);
    std::shared_ptr<kx::OfflineStore> store = kx::OfflineStore::create(db);
    const QString id = kx::OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("s1"));
    QCoro::Task<std::optional<kx::OfflineItem>> reading = store->get(id);
    if (!co_await std::move(reading)) {
        kx::OfflineItem item;
        item.episodeId = QStringLiteral("e1");
        item.sourceId = QStringLiteral("s1");
        item.dirPath = args.at(2);
        QCoro::Task<> putting = store->put(item);
        co_await std::move(putting);
    }
    kx::OfflineChangeSubscription listening = store->listen([](const kx::OfflineItem& item) {
        std::printf("record %s %lld\n", qPrintable(kx::offlineStatusName(item.status)), qint64(item.downloadedBytes));
        std::fflush(stdout);
    });

    kx::DownloadUrlInfo link;
    link.url = QUrl(args.at(3));
    link.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    link.sizeBytes = args.at(4).toLongLong();
    link.sha256 = args.at(5);
    link.fileName = QStringLiteral("tap-1.mkv");
    const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    kx::DownloadTask task(id, store, std::make_shared<RunnerLinkApi>(link), kx::makeOfflineDownloadClient(device),
                          std::make_shared<kx::UnknownFreeSpace>(), {});
    QCoro::Task<kx::DownloadOutcome> running = task.run();
    const kx::DownloadOutcome outcome = co_await std::move(running);
    QCoro::Task<std::optional<kx::OfflineItem>> rereading = store->get(id);
    const std::optional<kx::OfflineItem> after = co_await std::move(rereading);
    std::printf("outcome %s %s\n", qPrintable(kx::toString(outcome)),
                qPrintable(after && after->errorCode ? *after->errorCode : QStringLiteral("-")));
    std::fflush(stdout);
    store->dispose();
    db->close();
}

// Nobody awaits this coroutine: a failure (a database that cannot open, say) ends the
// process with its reason instead of leaving it waiting for ever.
QCoro::Task<> runnerMain(QStringList args) {
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = runDownload(std::move(args));
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::fprintf(stderr, "download task failed: %s\n", qPrintable(kx::describeException(failure)));
        std::fflush(stderr);
        QCoreApplication::exit(1);
        co_return;
    }
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: %s <support> <folder> <url> <size> <sha256> [file size limit]\n", argv[0]);
        return 2;
    }
    if (args.size() > 6) {
        // A full disk as the kernel reports it to this process: writes past the limit fail with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = args.at(6).toULongLong();
        const rlimit value{limit, limit};
        setrlimit(RLIMIT_FSIZE, &value);
    }
    std::optional<QCoro::Task<>> running;
    QTimer::singleShot(0, [&running, args] { running.emplace(runnerMain(args)); });
    return app.exec();
}

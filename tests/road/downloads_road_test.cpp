// The downloads road as a person takes it, in the whole app over the whole stand-in
// service (as scripts/run starts them), signed in as the sample user and driven only by
// clicks, wheel turns and window sizes on items found by what a screen reader reads:
// a phone-wide window queues an episode through the confirmation sheet, "/da-tai" shows
// it moving, a desktop-wide window shows it done, and with the network cut it plays from
// the disk without one media or file request.
#include "road_fixture.h"
#include "core/offline/download_queue.h"
#include "core/offline/offline_store.h"
#include "services/downloads/download_queue_provider.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using kxtest::accessibleName;
using kxtest::runUntil;
using kxtest::visibleInWindow;

// Offline files go out at a pace that makes the sample episode take about this long:
// long enough to watch it move, short enough for the run.
constexpr qint64 downloadSeconds = 10;

class DownloadsRoad : public roadtest::RoadTest {
protected:
    // What the queue waits on, for a failure's message.
    std::string queueState() {
        const std::shared_ptr<kx::DownloadQueue> queue = container->read(kx::downloadQueueProvider);
        if (!queue)
            return "no queue";
        return "queue: wait " + kx::queueWaitName(queue->wait()).toStdString() + ", wifi only " +
               std::to_string(queue->wifiOnly()) + ", held " + std::to_string(queue->isHeld()) + ", running " +
               queue->runningId().value_or(QStringLiteral("none")).toStdString() + ", started " +
               std::to_string(queue->isStarted()) + ", lock " + std::to_string(queue->holdsStoreLock()) + ", items " +
               storeStatuses();
    }
    std::string storeStatuses() {
        std::string out;
        for (const kx::OfflineItem& item : kxtest::await(container->read(kx::offlineStoreProvider)->all()))
            out += item.id().toStdString() + "=" + std::to_string(int(item.status)) + " ";
        return out;
    }
};

// The player's place in the episode, as the offline page's player reports it.
double playedFraction(QQuickItem* page) {
    QObject* state = page->property("page").value<QObject*>();
    QObject* player = state ? state->property("player").value<QObject*>() : nullptr;
    return player ? player->property("playedFraction").toDouble() : -1;
}

bool isMediaOrFile(const devservice::DevRequest& request) {
    for (const char* prefix : {"/media/", "/downloads/", "/subs/"}) {
        if (request.path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

TEST_F(DownloadsRoad, PhoneQueuesDesktopShowsDoneAndItPlaysWithTheNetworkCut) {
    const qint64 episodeBytes = QFileInfo(kxtest::testMediaDir() + QStringLiteral("/two-audio.mkv")).size();
    startStack(std::max<qint64>(1, episodeBytes / downloadSeconds));
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(600, 900));
    ASSERT_FALSE(HasFatalFailure());

    // Home, phone-wide: the hero's "Xem ngay" opens its title.
    QQuickItem* hero = waitForNamed(QStringLiteral("Xem ngay"));
    ASSERT_NE(hero, nullptr) << "route " << route().toStdString();
    click(hero);

    // The first episode that offers a download; its row's button reads "Tải <episode>".
    QQuickItem* download = waitForObject([](QQuickItem* item) {
        return item->objectName().startsWith(QLatin1String("episode-download-")) &&
               accessibleName(item).startsWith(QStringLiteral("Tải "));
    });
    ASSERT_NE(download, nullptr) << "route " << route().toStdString();
    const QString episodeId = download->objectName().mid(QStringLiteral("episode-download-").size());
    download = scrollIntoView(download->objectName());
    ASSERT_NE(download, nullptr) << "episode " << episodeId.toStdString() << " never came into view";
    click(download);

    // The confirmation sheet: on this unmetered network its button downloads now.
    QQuickItem* now = waitForNamed(QStringLiteral("Tải ngay"), true);
    ASSERT_NE(now, nullptr);
    waitAtRest(now);
    shot(QStringLiteral("1-confirm-sheet.png"));
    click(now);

    // The notice offers "Xem"; meanwhile the episode's row shows it downloading.
    QQuickItem* view = waitForNamed(QStringLiteral("Xem"));
    ASSERT_NE(view, nullptr);
    const QRegularExpression downloading(QStringLiteral("^Đang tải (\\d+)%$"));
    QString rowLabel;
    QQuickItem* label = waitForObject([&](QQuickItem* item) {
        if (item->objectName() != QStringLiteral("episode-download-") + episodeId)
            return false;
        rowLabel = item->property("text").toString();
        return downloading.match(rowLabel).hasMatch();
    });
    ASSERT_NE(label, nullptr) << "row reads \"" << rowLabel.toStdString() << "\"; " << queueState();
    shot(QStringLiteral("2-title-row-downloading.png"));
    view = waitForNamed(QStringLiteral("Xem"));
    ASSERT_NE(view, nullptr);
    click(view);

    // "/da-tai" with the episode's bar moving.
    ASSERT_TRUE(runUntil([&] { return route() == QStringLiteral("/da-tai"); })) << route().toStdString();
    // The row is drawn anew at each change, so the bar is looked up at every read.
    const auto barWidth = [&] {
        QQuickItem* fill = visibleInWindow(*window, QStringLiteral("queue-bar-fill"));
        return fill ? fill->width() : -1.0;
    };
    const auto queueLine = [&]() -> std::string {
        QQuickItem* line = visibleInWindow(*window, QStringLiteral("queue-line"));
        return line ? line->property("text").toString().toStdString() : std::string("(no row)");
    };
    ASSERT_TRUE(runUntil([&] { return barWidth() >= 0; }));
    const double first = barWidth();
    const std::string lineBefore = queueLine();
    ASSERT_TRUE(runUntil([&] { return barWidth() > first; }, 30000))
        << "the bar stays at " << first << "; the row read \"" << lineBefore << "\", now \"" << queueLine() << "\"";
    shot(QStringLiteral("3-phone-queue-row.png"));

    // Desktop-wide, the finished episode's card.
    window->resize(1280, 800);
    QQuickItem* card = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("done-play"); },
                                     60000);
    ASSERT_NE(card, nullptr) << "route " << route().toStdString();
    EXPECT_TRUE(accessibleName(card).startsWith(QStringLiteral("Xem "))) << accessibleName(card).toStdString();
    shot(QStringLiteral("4-desktop-done-card.png"));

    // Network cut: the card plays the file from the disk.
    cutNetwork();
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype cutAt = stack->service().requestLog().size();
    const qsizetype mirrorCutAt = stack->mirror()->requestLog().size();
    click(card);
    QQuickItem* source = waitForObject([](QQuickItem* item) {
        return item->property("text").toString() == QStringLiteral("Bản đã tải · phát offline");
    });
    ASSERT_NE(source, nullptr) << "route " << route().toStdString();
    QQuickItem* page = waitForObject([](QQuickItem* item) { return item->objectName() == QStringLiteral("win-offline-player-page"); });
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return playedFraction(page) > 0; }, 30000)) << playedFraction(page);
    const double played = playedFraction(page);
    ASSERT_TRUE(runUntil([&] { return playedFraction(page) > played; }, 20000)) << "stays at " << played;
    shot(QStringLiteral("5-offline-playing-cut.png"));

    QStringList fetched;
    for (const auto& [log, from] : {std::pair{&stack->service().requestLog(), cutAt},
                                    std::pair{&stack->mirror()->requestLog(), mirrorCutAt}}) {
        for (qsizetype i = from; i < log->size(); ++i) {
            if (isMediaOrFile(log->at(i)))
                fetched << QString::fromLatin1(log->at(i).method) + QLatin1Char(' ') + log->at(i).path;
        }
    }
    EXPECT_TRUE(fetched.isEmpty()) << fetched.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

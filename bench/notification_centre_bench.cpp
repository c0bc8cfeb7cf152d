// The desktop notification centre (1280 × 800, software renderer) with 500 notifications:
// 480 loaded in pages of 20, then a poll of 20 new ones merged in front while the page
// shows. Prints the time from the poll's arrival to the frame that shows the 500 tiles,
// and the frame times while the list scrolls from top to bottom. The service's answers
// come from a transport that replies on the next turn of the event loop; the poller's
// stream is fed by hand. Uses a temporary folder only.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/notify/system_notification_permission.h"
#include "core/realtime/realtime_providers.h"
#include "core/realtime/unread_notifications.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "data/models/notification.h"
#include "features/notifications/notifications_controller.h"
#include "ui/nav/app_router.h"

#include <QCoro/QCoroTimer>
#include <QAbstractItemModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int centreBenchLoaded = 480;
constexpr int centreBenchPolled = 20;

const char* const kCentreBenchQml = R"(
import QtQuick
import Korvanta

NotificationsScreen {}
)";

const QDateTime centreBenchNow = QDateTime::currentDateTimeUtc();

// Mostly new episodes of followed series, some replies and account notices; a third unread.
QJsonObject centreBenchNotice(int n, int minutesAgo) {
    static const char* const types[] = {"movie_updated", "movie_updated", "comment_reply", "movie_updated",
                                        "schedule_reminder", "movie_updated", "vip_expiring_3"};
    const QString type = QString::fromLatin1(types[n % 7]);
    QJsonObject item{{"id", QStringLiteral("n%1").arg(n)},
                     {"type", type},
                     {"message", QStringLiteral("Tập %1 đã có, xem ngay trên ứng dụng.").arg(n % 40 + 1)},
                     {"read", n % 3 != 0},
                     {"createdAt", centreBenchNow.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs)}};
    if (type == QLatin1String("movie_updated"))
        item.insert("movie", QJsonObject{{"id", QStringLiteral("m%1").arg(n % 60)},
                                         {"alias", QStringLiteral("phim-%1").arg(n % 60)},
                                         {"title", QStringLiteral("Phim hoạt hình số %1").arg(n % 60 + 1)}});
    return item;
}

// Pages of the 480 loaded notifications, oldest last; an empty page after them. Anything
// else (preferences, marking read) gets an empty object.
class CentreBenchTransport final : public kx::http::HttpTransport {
public:
    QCoro::Task<kx::http::HttpResponse> send(kx::http::RequestOptions request, QIODevice*) override {
        co_await QCoro::sleepFor(0ms);
        const QUrl url = request.uri();
        QJsonObject answer;
        if (request.method == "GET" && url.path().endsWith(QLatin1String("/notifications"))) {
            const int page = QUrlQuery(url).queryItemValue(QStringLiteral("page")).toInt();
            QJsonArray items;
            for (int i = (page - 1) * 20; i >= 0 && i < std::min(page * 20, centreBenchLoaded); ++i)
                items.append(centreBenchNotice(i, 30 + 7 * i));
            answer = QJsonObject{{"items", items}, {"unread", centreBenchLoaded / 3}, {"limit", 20}};
        }
        kx::http::HttpResponse response;
        response.request = std::move(request);
        response.statusCode = 200;
        response.data = QJsonValue(answer);
        co_return response;
    }
    void close(bool) override {}
};

// Answers nothing is shown for.
class CentreBenchNotifier final : public kx::SystemNotifierPlatform {
public:
    QCoro::Task<> init(TapHandler) override { co_return; }
    QCoro::Task<bool> requestPermission() override { co_return true; }
    QCoro::Task<> showItem(QString, QString) override { co_return; }
    QCoro::Task<> showUnread(int) override { co_return; }
    QCoro::Task<std::optional<QString>> launchPayload() override { co_return std::nullopt; }
};

bool centreBenchRunUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The rows of the centre's list, once its page shows them.
int centreBenchRows(QQuickItem* root) {
    auto* centre = root->property("centreState").value<QObject*>();
    auto* rows = centre ? centre->property("items").value<QAbstractItemModel*>() : nullptr;
    return rows ? rows->rowCount() : 0;
}

// A tile of a notification from `first` to `last` is in the window.
bool centreBenchShows(QQuickItem* root, int first, int last) {
    for (int n = first; n <= last; ++n)
        if (!kxbench::itemsNamed(root, QStringLiteral("notification-tile-n%1").arg(n)).isEmpty())
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    std::shared_ptr<kx::AppDatabase> db =
        kx::AppDatabase::open(kx::DatabaseFolders{folder.filePath(QStringLiteral("support")), QString()});

    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    // Signed in: every call of the centre needs a token.
    QCoro::waitFor(tokens->save({QStringLiteral("bench-access"), QStringLiteral("bench-refresh"), std::nullopt, std::nullopt}));
    auto client = std::make_shared<kx::ApiClient>([] { return QStringLiteral("https://api.korvanta.test"); },
                                                  QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/bench"),
                                                  std::make_shared<CentreBenchTransport>());
    std::optional<kx::StreamSink<QList<kx::AppNotification>>> incoming;
    kx::ProviderContainer container({
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::apiClientProvider.overrideWithValue(client),
        kx::appDatabaseProvider.overrideWithValue(db),
        kx::routerProvider.overrideWithValue(nullptr),
        kx::systemNotifierPlatformProvider.overrideWithValue(
            std::shared_ptr<kx::SystemNotifierPlatform>(std::make_shared<CentreBenchNotifier>())),
        kx::incomingNotificationsProvider.overrideWith(
            [&incoming](kx::Ref&, kx::StreamSink<QList<kx::AppNotification>> sink) { incoming = sink; }),
        kx::unreadNotificationsProvider.overrideWith([](kx::Ref&, kx::StreamSink<int>) {}),
    });
    kx::ProviderContainer::setGlobal(&container);

    // The 480 loaded before the page shows; the subscription keeps the centre's state.
    using kx::centre::notificationsControllerProvider;
    kx::ProviderSubscription held = container.listen(notificationsControllerProvider, [](const auto&) {});
    auto& centre = container.notifier(notificationsControllerProvider);
    centreBenchRunUntil([&] { return centre.state().status == kx::centre::NotificationsStatus::ready; });
    while (centre.state().items.size() < centreBenchLoaded) {
        const qsizetype before = centre.state().items.size();
        QCoro::waitFor(centre.loadMore());
        if (centre.state().items.size() == before)
            break;
    }
    if (centre.state().items.size() != centreBenchLoaded || !incoming) {
        std::fprintf(stderr, "the centre loaded %lld notifications\n", static_cast<long long>(centre.state().items.size()));
        return 1;
    }

    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("NotificationCentreBench.qml"), kCentreBenchQml,
                               QSize(1280, 800)))
        return 1;
    view.show();
    QQuickItem* root = view.rootObject();
    if (!centreBenchRunUntil([&] { return centreBenchRows(root) == centreBenchLoaded && centreBenchShows(root, 0, centreBenchLoaded - 1); })) {
        std::fprintf(stderr, "the centre shows %d rows\n", centreBenchRows(root));
        return 1;
    }
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        view.grabWindow();
    }
    QQuickItem* scroll = kxbench::itemsNamed(root, QStringLiteral("notifications-scroll")).value(0);
    if (!scroll)
        return 1;

    QList<kx::AppNotification> polled;
    for (int i = 0; i < centreBenchPolled; ++i)
        polled.append(kx::AppNotification::fromJson(centreBenchNotice(centreBenchLoaded + i, centreBenchPolled - i)));
    QElapsedTimer merging;
    merging.start();
    incoming->add(polled);
    // The poll's notices are the newest: at the top.
    centreBenchRunUntil([&] {
        return centreBenchRows(root) == centreBenchLoaded + centreBenchPolled &&
               centreBenchShows(root, centreBenchLoaded, centreBenchLoaded + centreBenchPolled - 1);
    });
    view.grabWindow();
    const double mergedMs = merging.nsecsElapsed() / 1e6;

    std::printf("desktop notification centre, %d notifications, 1280 x 800, software renderer, list %.0f px high\n",
                centreBenchRows(root), scroll->property("contentHeight").toReal());
    std::printf("a poll of %d merged: arrival to the frame showing them %.1f ms\n", centreBenchPolled, mergedMs);
    scroll->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 60 px/frame", kxbench::scrollFrames(view, scroll, 60));
    scroll->setProperty("contentY", 0);
    kxbench::reportFrames("scroll 240 px/frame", kxbench::scrollFrames(view, scroll, 240));
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

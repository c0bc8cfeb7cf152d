// The downloads road as a person takes it, in the whole app over the whole stand-in
// service (as scripts/run starts them), signed in as the sample user and driven only by
// clicks, wheel turns and window sizes on items found by what a screen reader reads:
// a phone-wide window queues an episode through the confirmation sheet, "/da-tai" shows
// it moving, a desktop-wide window shows it done, and with the network cut it plays from
// the disk without one media or file request.
#include "app/app_root.h"
#include "app/app_router.h"
#include "core/device/device_identity.h"
#include "core/device/mac_folder_access.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "devservice/dev_stack.h"
#include "features/downloads/storage_locations.h"
#include "input_events.h"
#include "main.h"
#include "platform/router/router.h"
#include "test_media.h"
#include "theme/app_fonts.h"

#include "../gate/gate_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickView>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

using kxtest::accessibleName;
using kxtest::runUntil;
using kxtest::visibleInWindow;

// Offline files go out at a pace that makes the sample episode take about this long:
// long enough to watch it move, short enough for the run.
constexpr qint64 downloadSeconds = 10;

class DownloadsRoad : public gatetest::GateTest {
protected:
    void SetUp() override {
        gatetest::GateTest::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs X with OpenGL (ctest -R road_xvfb)";
        if (kxtest::testMediaDir().isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        // What a development build trusts besides the platform's roots: the local CA.
        m_sslBefore = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_sslBefore;
        trusting.addCaCertificates(kxtest::testTls().ca);
        QSslConfiguration::setDefaultConfiguration(trusting);
        m_trustChanged = true;
    }

    void TearDown() override {
        if (window) {
            window->setSource(QUrl());
            window.reset();
        }
        sessionUser.reset();
        gatetest::GateTest::TearDown();
        stack.reset();
        if (m_trustChanged)
            QSslConfiguration::setDefaultConfiguration(m_sslBefore);
    }

    // The stand-in service as scripts/run starts it, with its media, a mirror and paced
    // download files.
    void startStack() {
        const QString media = kxtest::testMediaDir();
        const qint64 episodeBytes = QFileInfo(media + QStringLiteral("/two-audio.mkv")).size();
        stack = std::make_unique<devservice::DevStack>(devservice::DevStackOptions{
            devservice::sampleDataDir(), kxtest::testTls().keysDir, kxtest::configTestKey(), media,
            std::max<qint64>(1, episodeBytes / downloadSeconds)});
        ASSERT_NE(stack->service().listen(0), 0) << stack->service().errorString().toStdString();
        ASSERT_TRUE(stack->startMirror(0)) << stack->errorString().toStdString();
    }

    // The app's root view in a window of `size`, as the app shows it once start-up has
    // run, over a key store holding the sample user's token pair. Bound besides: what the
    // build would carry (the service's origin, its configuration key) and what the host
    // would answer (the network), plus folders of the test's own.
    void startApp(QSize size) {
        const QString origin = stack->service().origin();
        const std::optional<kx::TokenPair> pair = kx::TokenPair::fromApi(stack->auth().issue().toJson());
        ASSERT_TRUE(pair);
        auto keys = std::make_shared<kx::MemorySecureStore>();
        kxtest::await(keys->write(QString::fromLatin1(kx::TokenStore::storageKey), QString::fromUtf8(pair->toJson())));

        kx::StartupServices services;
        services.secureStore = keys;
        // The stand-in service's bindings below name the device; start-up's only needs one.
        services.identity = std::make_shared<const kx::DeviceIdentity>();
        services.folderAccess = std::make_shared<kx::MacFolderAccess>(m_files.filePath(QStringLiteral("bookmarks.json")));

        const QString downloads = m_files.filePath(QStringLiteral("downloads"));
        ASSERT_TRUE(QDir().mkpath(downloads));
        std::vector<kx::Override> more = serviceAppOverrides(origin, keys);
        more.push_back(kx::storageLocatorProvider.overrideWith([downloads](kx::Ref& ref) {
            return std::shared_ptr<kx::StorageLocator>(std::make_shared<kx::DeviceStorageLocator>(
                ref.watch(kx::storageStatProvider), [downloads] { return QStringList{downloads}; }));
        }));

        ASSERT_TRUE(kx::applyAppFont());
        window = std::make_unique<QQuickView>();
        window->setResizeMode(QQuickView::SizeRootObjectToView);
        kx::prepareQmlEngine(*window->engine());
        window->resize(size);
        ASSERT_TRUE(kx::showRootView(*window, services, container, sessionUser, std::move(more)))
            << window->errors().size();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The first shown item a screen reader reads as `name` (or, with `prefix`, whose name
    // starts so), waited for; null after `timeoutMs`.
    QQuickItem* waitForNamed(const QString& name, bool prefix = false, int timeoutMs = 30000) {
        QQuickItem* found = nullptr;
        runUntil(
            [&] {
                found = visibleInWindow(*window, [&](QQuickItem* item) {
                    const QString read = accessibleName(item);
                    return item->isEnabled() && !read.isEmpty() && (prefix ? read.startsWith(name) : read == name);
                });
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    QQuickItem* waitForObject(const std::function<bool(QQuickItem*)>& wanted, int timeoutMs = 30000) {
        QQuickItem* found = nullptr;
        runUntil([&] { return (found = visibleInWindow(*window, wanted)) != nullptr; }, timeoutMs);
        return found;
    }

    // Turns the mouse wheel over the middle of the window until `item` sits well inside it
    // (clear of bars at the top and bottom); false when it never does.
    bool scrollIntoView(QQuickItem* item) {
        const QPoint middle(window->width() / 2, window->height() / 2);
        for (int turn = 0; turn < 60; ++turn) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (centre.y() > 100 && centre.y() < window->height() - 140) {
                // A turn of the wheel flicks on for a moment: let it come to rest.
                kxtest::runFor(300);
                const QPointF rested = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                if (rested == centre)
                    return true;
                continue;
            }
            const int delta = centre.y() >= window->height() - 140 ? -120 : 120;
            QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window.get(), &wheel);
            kxtest::runFor(60);
        }
        return false;
    }

    // Waits until `item` stops moving (a sheet sliding in, say), for at most a few seconds.
    void waitAtRest(QQuickItem* item) {
        QPointF last(-1, -1);
        runUntil(
            [&] {
                const QPointF now = item->mapToScene(QPointF(0, 0));
                const bool still = now == last;
                last = now;
                kxtest::runFor(150);
                return still;
            },
            5000);
    }

    void click(QQuickItem* item) {
        waitAtRest(item);
        kxtest::clickItem(window.get(), item);
    }

    QString route() const { return container->read(kx::routerProvider)->location(); }

    // Saves the window when KORVANTA_TEST_SHOTS names a folder.
    void shot(const QString& name) {
        const QString folder = qEnvironmentVariable("KORVANTA_TEST_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        kxtest::waitForLayout(window.get());
        kxtest::runFor(100);
        window->grabWindow().save(folder + QStringLiteral("/") + name);
    }

    // "POST /__network" as a person flips it with curl.
    void cutNetwork() {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(stack->service().origin() + QStringLiteral("/__network")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = manager.post(request, QByteArray(R"({"cut": true})"));
        ASSERT_TRUE(runUntil([&] { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        reply->deleteLater();
        ASSERT_TRUE(stack->service().networkCut());
    }

    std::unique_ptr<devservice::DevStack> stack;
    std::unique_ptr<QQuickView> window;
    kx::ProviderSubscription sessionUser;

private:
    QTemporaryDir m_files;
    QSslConfiguration m_sslBefore;
    bool m_trustChanged = false;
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
    startStack();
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
    ASSERT_TRUE(scrollIntoView(download));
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
    ASSERT_NE(label, nullptr) << "row reads \"" << rowLabel.toStdString() << "\"";
    shot(QStringLiteral("2-title-row-downloading.png"));
    view = waitForNamed(QStringLiteral("Xem"));
    ASSERT_NE(view, nullptr);
    click(view);

    // "/da-tai" with the episode's bar moving.
    ASSERT_TRUE(runUntil([&] { return route() == QStringLiteral("/da-tai"); }, 10000)) << route().toStdString();
    // The row is drawn anew at each change, so the bar is looked up at every read.
    const auto barWidth = [&] {
        QQuickItem* fill = visibleInWindow(*window, QStringLiteral("queue-bar-fill"));
        return fill ? fill->width() : -1.0;
    };
    const auto queueLine = [&]() -> std::string {
        QQuickItem* line = visibleInWindow(*window, QStringLiteral("queue-line"));
        return line ? line->property("text").toString().toStdString() : std::string("(no row)");
    };
    ASSERT_TRUE(runUntil([&] { return barWidth() >= 0; }, 10000));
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

// The fixture of the roads: the whole app over the whole stand-in service (as scripts/run
// starts them), signed in as the sample user with the VIP reminder put off, under X with
// OpenGL, driven by clicks on items found by what a screen reader reads.
#pragma once

#include "data/db/db_location.h"

#include "core/layout/form_factor.h"
#include "services/player/shared_player_providers.h"
#include "app/app_root.h"
#include "core/device/device_identity.h"
#include "core/device/mac_folder_access.h"
#include "core/network/token_store.h"
#include "core/player/app_subtitle_folder.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/subtitle_text_fetch.h"
#include "core/storage/memory_secure_store.h"
#include "devservice/dev_stack.h"
#include "features/downloads/storage_locations.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/desktop_player_engine_provider.h"
#include "features/story/audio/mpv_story_audio_engine.h"
#include "input_events.h"
#include "main.h"
#include "platform/router/router.h"
#include "test_media.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include "../gate/gate_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickView>
#include <QScreen>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace roadtest {

using kxtest::accessibleName;
using kxtest::runUntil;
using kxtest::visibleInWindow;

// How the app starts: on which kind of device, and whether the sample user is signed in.
struct AppStart {
    kx::DeviceKind kind = kx::DeviceKind::desktop;
    bool signedIn = true;
    // The window on its whole screen, as the TV app shows itself.
    bool fullScreen = false;
};

class RoadTest : public gatetest::GateTest {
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

    // The stand-in service as scripts/run starts it, with its media, a mirror and
    // download files paced at `downloadBytesPerSec` (0: as fast as possible).
    void startStack(qint64 downloadBytesPerSec = 0) {
        stack = std::make_unique<devservice::DevStack>(devservice::DevStackOptions{
            devservice::sampleDataDir(), kxtest::testTls().keysDir, kxtest::configTestKey(), kxtest::testMediaDir(),
            downloadBytesPerSec});
        ASSERT_NE(stack->service().listen(0), 0) << stack->service().errorString().toStdString();
        ASSERT_TRUE(stack->startMirror(0)) << stack->errorString().toStdString();
    }

    // The app's root view in a window of `size`, as the app shows it once start-up has
    // run, over a key store holding the sample user's token pair (or none, signed out).
    // Bound besides: what the build would carry (the service's origin, its configuration
    // key) and what the host would answer (the network), plus folders of the test's own.
    void startApp(QSize size, AppStart start = {}) {
        const QString origin = stack->service().origin();
        auto keys = std::make_shared<kx::MemorySecureStore>();
        if (start.signedIn) {
            const std::optional<kx::TokenPair> pair = kx::TokenPair::fromApi(stack->auth().issue().toJson());
            ASSERT_TRUE(pair);
            kxtest::await(keys->write(QString::fromLatin1(kx::TokenStore::storageKey), QString::fromUtf8(pair->toJson())));
        }

        kx::StartupServices services;
        services.secureStore = keys;
        // The stand-in service's bindings below name the device; start-up's only needs one.
        services.identity = std::make_shared<const kx::DeviceIdentity>();
        services.folderAccess = std::make_shared<kx::MacFolderAccess>(m_files.filePath(QStringLiteral("bookmarks.json")));

        const QString downloads = m_files.filePath(QStringLiteral("downloads"));
        ASSERT_TRUE(QDir().mkpath(downloads));
        std::vector<kx::Override> more = serviceAppOverrides(origin, keys);
        if (start.kind != kx::DeviceKind::desktop) {
            std::erase_if(more, [](const kx::Override& o) {
                return o.target == &kx::deviceKindProvider || o.target == &kx::deviceIdentityProvider;
            });
            more.push_back(kx::deviceKindProvider.overrideWithValue(start.kind));
            // This build runs on a computer whatever its layout (a TV is the forced TV
            // layout): every layout plays through libmpv, as the real build does.
            more.push_back(kx::usesMpvPlayerProvider.overrideWithValue(true));
            more.push_back(kx::sharedPlayerSupportedProvider.overrideWithValue(true));
            more.push_back(kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
                QStringLiteral("device-1"), start.kind, QStringLiteral("macos"), QStringLiteral("Máy thử"),
                QStringLiteral("0.1.0"), 1, QStringLiteral("14.5"))));
        }
        // What a development build's media trust adds, for libmpv too: the local CA.
        // Each engine's video-output failure is kept for the roads to read.
        more.push_back(kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
            [failures = videoOutputFailures](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> {
                kx::MpvPlayerEngineOptions options;
                options.output = std::make_shared<kx::TextureVideoOutput>();
                options.tlsCaFile = kxtest::testTls().caPath;
                options.onVideoOutputFailed = [failures](const QString& text) { failures->append(text); };
                return std::make_unique<kx::MpvPlayerEngine>(std::move(options));
            }));
        // The story audio's libmpv likewise.
        more.push_back(kx::storyAudioEngineFactoryProvider.overrideWithValue(
            kx::StoryAudioEngineFactory([]() -> QCoro::Task<std::shared_ptr<kx::StoryAudioEngine>> {
                kx::MpvStoryAudioEngineOptions options;
                options.tlsCaFile = kxtest::testTls().caPath;
                co_return co_await kx::MpvStoryAudioEngine::create(options);
            })));
        // Subtitles are fetched under the media trust, which in a build with a local CA of
        // its own (scripts/run's) holds that CA only: this service's is the test run's.
        more.push_back(kx::hlsSubtitleStylerProvider.overrideWith([](kx::Ref&) {
            auto fetch = [](QString url, kx::HlsSubtitleStyler::Headers headers) {
                return kx::fetchSubtitleText(std::move(url), std::move(headers), kxtest::testTransport());
            };
            return std::make_shared<kx::HlsSubtitleStyler>(std::move(fetch), kx::appSubtitleFolderPath);
        }));
        // The app's own folder is the test's: under Qt's test mode every test program would
        // share one, and with it the downloads' one-writer lock, which another program's
        // queue may hold.
        ASSERT_TRUE(QDir().mkpath(m_files.filePath(QStringLiteral("support"))));
        more.push_back(kx::databaseFoldersProvider.overrideWithValue(
            kx::DatabaseFolders{m_files.filePath(QStringLiteral("support")), m_files.filePath(QStringLiteral("documents"))}));
        more.push_back(kx::storageLocatorProvider.overrideWith([downloads](kx::Ref& ref) {
            return std::shared_ptr<kx::StorageLocator>(std::make_shared<kx::DeviceStorageLocator>(
                ref.watch(kx::storageStatProvider), [downloads] { return QStringList{downloads}; }));
        }));

        adjustOverrides(more);

        ASSERT_TRUE(kx::applyAppFont());
        window = std::make_unique<QQuickView>();
        window->setResizeMode(QQuickView::SizeRootObjectToView);
        kx::prepareQmlEngine(*window->engine());
        window->resize(size);
        ASSERT_TRUE(kx::showRootView(*window, services, container, sessionUser, std::move(more)))
            << window->errors().size();
        if (start.fullScreen) {
            if (const QScreen* screen = window->screen())
                window->setGeometry(screen->geometry());
            window->showFullScreen();
        } else {
            window->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!start.signedIn)
            return;
        // The sample user's VIP ends within the week: its reminder comes first, put off.
        QQuickItem* later = waitForNamed(QStringLiteral("Để sau"));
        ASSERT_TRUE(later) << "no VIP reminder";
        click(later);
        ASSERT_TRUE(runUntil([&] { return !visibleInWindow(*window, QStringLiteral("vip-reminder-overlay")); }));
    }

    // A road's own changes to the app's bindings, made last (a later one wins).
    virtual void adjustOverrides(std::vector<kx::Override>&) {}

    // The first shown item of the pages (the window's menu bar left aside: its "Xem" is
    // not the page's) a screen reader reads as `name` (or, with `prefix`, whose name
    // starts so), waited for; null after `timeoutMs`.
    QQuickItem* waitForNamed(const QString& name, bool prefix = false, int timeoutMs = 30000) {
        const auto inMenuBar = [](QQuickItem* item) {
            for (; item; item = item->parentItem()) {
                if (item->objectName() == QLatin1String("mac-menu-bar-menus"))
                    return true;
            }
            return false;
        };
        QQuickItem* found = nullptr;
        runUntil(
            [&] {
                found = visibleInWindow(*window, [&](QQuickItem* item) {
                    const QString read = accessibleName(item);
                    return item->isEnabled() && !read.isEmpty() && (prefix ? read.startsWith(name) : read == name) &&
                           !inMenuBar(item);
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

    // Turns the mouse wheel over the middle of the window until the item of that object
    // name sits well inside it (clear of bars at the top and bottom) and gives it; null
    // when it never does. A list builds its rows as it scrolls and deletes the ones it
    // leaves behind, so the item is looked up afresh after each turn, once the lists have
    // come to rest (a turn flicks on for a moment, further under load).
    // Bounded by time, not by turns: on a loaded machine a page still being built takes
    // the wheel without moving, and the turns would run out before it is whole.
    QQuickItem* scrollIntoView(const QString& objectName) {
        const QPoint middle(window->width() / 2, window->height() / 2);
        int delta = -120;  // towards the end, until the item was seen above the middle band
        QElapsedTimer waited;
        waited.start();
        for (int turn = 0; turn < 200 && waited.elapsed() < 30000; ++turn) {
            if (QQuickItem* item = visibleInWindow(*window, objectName)) {
                const qreal y = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).y();
                if (y > 100 && y < window->height() - 140)
                    return item;
                delta = y >= window->height() - 140 ? -120 : 120;
            }
            QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window.get(), &wheel);
            runUntil([&] { return !anyListMoving(); }, 3000);
            kxtest::runFor(50);
        }
        return nullptr;
    }

    bool anyListMoving() const {
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->isVisible() && item->inherits("QQuickFlickable") && item->property("moving").toBool())
                return true;
            pending += item->childItems();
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

    // A page stack lets no press through while it pushes or pops a page.
    bool anyStackBusy() const {
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->inherits("QQuickStackView") && item->property("busy").toBool())
                return true;
            pending += item->childItems();
        }
        return false;
    }

    void click(QQuickItem* item) {
        runUntil([&] { return !anyStackBusy(); }, 5000);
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
        ASSERT_TRUE(runUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        reply->deleteLater();
        ASSERT_TRUE(stack->service().networkCut());
    }

    std::unique_ptr<devservice::DevStack> stack;
    std::unique_ptr<QQuickView> window;
    // What libmpv said of its video output failing, one line per engine that failed.
    std::shared_ptr<QStringList> videoOutputFailures = std::make_shared<QStringList>();
    kx::ProviderSubscription sessionUser;

private:
    QTemporaryDir m_files;
    QSslConfiguration m_sslBefore;
    bool m_trustChanged = false;
};

}  // namespace roadtest

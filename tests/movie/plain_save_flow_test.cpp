// A desktop user saves episodes of a title from the stand-in service as plain Matroska
// files, through the title's download of its unwatched episodes and through the "Tải về"
// sheet of one episode. The files land in the download folder, the desktop downloads
// screen lists them as finished with their bytes and the folder used, a finished one
// plays in the offline player page, and the settings count their bytes.
#include "moved_home.h"
#include "core/device/device_identity.h"
#include "core/external_player/external_link_service.h"
#include "core/external_player/plain_download.h"
#include "core/external_player/plain_download_text.h"
#include "core/netquality/format_bytes_vi.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_store.h"
#include "core/offline/queue_wait.h"
#include "core/player/hls_subtitle_styler.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/repositories/catalog_repository.h"
#include "features/account/settings/settings_services.h"
#include "features/downloads/download_services.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/plain_save_records.h"
#include "features/downloads/win_disk_space.h"
#include "features/downloads/win_disk_space_provider.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_downloads_logic.h"
#include "features/downloads/win_downloads_view.h"
#include "features/downloads/win_offline_player_page.h"
#include "features/movie/external_player_sheet_state.h"
#include "features/movie/movie_download_handler.h"
#include "services/player/win_player_screen.h"
#include "platform/async/spawn.h"
#include "platform/provider/await_settled.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include "../external_player/external_media_service.h"
#include "../player_screen/win_player_fakes.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_media.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kx;
using namespace kxtest;

namespace {

// downloadsUserProvider is overridden with this id, and the folder test expects the same id under
// "userId" in each record's meta.
const QString plainFlowUser = QStringLiteral("u1");

// A disk with fixed numbers, so that the downloads screen doesn't depend on the disk of the
// machine that runs the test.
class PlainFlowDisk final : public DiskSpaceSource {
public:
    QCoro::Task<std::optional<DiskSpace>> query(const QString&) const override {
        // The LL suffix makes the products 64-bit: 42 * 1024 * 1024 * 1024 is 45,097,156,608, more
        // than a 32-bit int can hold.
        co_return DiskSpace{42LL * 1024 * 1024 * 1024, 500LL * 1024 * 1024 * 1024};
    }
};

}  // namespace

class PlainSaveFlowTest : public ::testing::Test {
protected:
    // The order matters: the home is moved before anything works out a download folder, and the
    // service is started before its origin is read. GoogleTest calls TearDown even when this
    // function skips or fails part way.
    void SetUp() override {
        mediaDir = testMediaDir();
        // Every save is compared in size with this one file, so without it there is nothing to
        // check and the test is skipped before anything is opened.
        if (mediaDir.isEmpty() || !QFile::exists(mediaDir + QStringLiteral("/two-audio.mkv")))
            GTEST_SKIP() << noTestMedia;
        ASSERT_TRUE(home.isValid());
        // After this the default download folder lies inside the temporary directory, which the
        // first test checks before it saves anything.
        movedHome.moveTo(home.path());
        folders.support = home.filePath(QStringLiteral("support"));
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        ASSERT_TRUE(stand.start(mediaDir)) << stand.service->errorString().toStdString();

        const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        // The client for the media files is separate from the API client below, but both run over
        // testTransport(). The container hands it out through plainDownloadClientProvider.
        mediaClient = makeOfflineDownloadClient(device, testTransport());
        auto tokens = memoryTokenStore();
        storeAccessToken(*tokens, QStringLiteral("t1"));
        // Copied into the lambda below, so the API client's origin callback needs neither the
        // fixture nor the service object when it is called later.
        const QString origin = stand.service->origin();
        catalog = std::make_shared<CatalogRepository>(
            std::make_shared<ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                        QStringLiteral("KORVANTA/test"), testTransport()),
            db);

        // The router knows one page, the downloads screen, and starts on it. That is why a window
        // showing its navigator opens there at once, at depth 1.
        RouterConfig config;
        config.routes.push_back(Route::page(QStringLiteral("/da-tai"), [](const RouteState&) {
            return RoutePage{besideTest(__FILE__, QStringLiteral("../downloads/WinDownloadsHost.qml")), {}};
        }));
        config.initialLocation = QStringLiteral("/da-tai");
        router = std::make_unique<Router>(std::move(config));

        // The handler, the recorder, the settings and the screens all read from this one
        // container, so what a save writes is what the screen later lists. The poll interval of 1
        // ms and QueueWait::none keep the waits short.
        scope = std::make_unique<DeviceScope>(
            DeviceKind::desktop, false,
            std::vector<Override>{
                databaseFoldersProvider.overrideWithValue(folders),
                appDatabaseProvider.overrideWithValue(db),
                offlineStoreProvider.overrideWithValue(store),
                routerProvider.overrideWithValue(router.get()),
                externalLinkServiceProvider.overrideWithValue(stand.links),
                plainDownloadClientProvider.overrideWithValue(mediaClient),
                remuxPollIntervalProvider.overrideWithValue(std::chrono::milliseconds(1)),
                // What the app's start-up puts in place.
                desktopPlainDirectoryOverride(),
                downloadsUserProvider.overrideWithValue(std::optional<DownloadsUser>(DownloadsUser{plainFlowUser, true})),
                downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
                queueWaitProvider.overrideWithValue(QueueWait::none),
                windowsDiskSpaceProvider.overrideWithValue(std::shared_ptr<DiskSpaceSource>(std::make_shared<PlainFlowDisk>())),
                winOfflineEngineFactoryProvider.overrideWithValue(
                    WinOfflineEngineFactory([this] { return std::shared_ptr<DesktopPlayerEngine>(engine); })),
            });
    }

    void TearDown() override {
        // The downloads window was loaded with the router's navigator as a property, so the window
        // goes before the router does.
        fixture.reset();
        router.reset();
        // Turns the event loop for a moment while the container is still there, so that work
        // already queued can finish.
        runFor(50);
        scope.reset();
        // Null when SetUp skipped or stopped early, as is db. The store was created on the
        // database, so it is disposed before the database is closed.
        if (store)
            store->dispose();
        if (db)
            db->close();
        movedHome.restore();
    }

    ProviderContainer& container() { return scope->container(); }
    std::shared_ptr<const MovieDownloadHandler> handler() { return container().read(movieDownloadHandlerProvider); }

    // A title page in a desktop window, where the download actions run.
    QQuickItem* showTitlePage() {
        fixture = std::make_unique<QmlViewFixture>(QSize(1280, 800));
        // ADD_FAILURE with a null return is used because GoogleTest's ASSERT macros only work in
        // functions that return void. The callers assert on the pointer.
        if (!fixture->load(besideTest(__FILE__, "DownloadHandlerFrame.qml"))) {
            ADD_FAILURE() << fixture->errors().toStdString();
            return nullptr;
        }
        fixture->view().show();
        // This item is what the tests pass to the download handler as the page on which the action
        // was started. It belongs to the window, so it is gone once fixture is reset.
        return fixture->find(QStringLiteral("download-page"));
    }

    // The router's pages in a desktop window: the downloads screen first.
    WinDownloadsViewState* showDownloadsScreen() {
        fixture = std::make_unique<QmlViewFixture>(QSize(1280, 800));
        if (!fixture->load(besideTest(__FILE__, QStringLiteral("../downloads/RootNavigatorHost.qml")),
                           {{QStringLiteral("navigator"), QVariant::fromValue<QObject*>(router->rootNavigator())}})) {
            ADD_FAILURE() << fixture->errors().toStdString();
            return nullptr;
        }
        // The navigator may build its page after the load returns, so the view is looked up again
        // on each try. If it never comes, shown stays null and the caller's assertion reports it.
        WinDownloadsViewState* shown = nullptr;
        runUntil([&] {
            QQuickItem* view = fixture->find(QStringLiteral("win-downloads-view"));
            shown = view ? view->property("downloads").value<WinDownloadsViewState*>() : nullptr;
            return shown != nullptr;
        });
        return shown;
    }

    // Awaiting the handler isn't enough for the tests, because the recorder settles on its own.
    // Call this after a save and before reading the store or the downloads screen.
    void waitForRecords() {
        await(container().read(plainSaveRecorderProvider)->settled(), 30000);
    }

    QString mediaDir;
    // Declared before the database, the store and the windows. Members are destroyed in reverse
    // order, so the directory is removed after them.
    QTemporaryDir home;
    kxtest::MovedHome movedHome;
    DatabaseFolders folders;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    ExternalMediaService stand;
    std::shared_ptr<http::HttpClient> mediaClient;
    std::shared_ptr<CatalogRepository> catalog;
    std::unique_ptr<Router> router;
    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
    // The player factory in SetUp returns this same object, so a test can read in calls what the
    // offline page asked of its player.
    std::shared_ptr<ScriptedPlayerEngine> engine = std::make_shared<ScriptedPlayerEngine>();
};

TEST_F(PlainSaveFlowTest, SavedEpisodesListOnTheDesktopDownloadsScreenAndPlayOffline) {
    const MovieDetail title = await(catalog->movie(QStringLiteral("thien-dao-cuu-trong")));
    // Three episodes are needed: the first two are saved as a series, and the third through the
    // sheet.
    ASSERT_GE(title.episodes.size(), 3);
    const QString folder = home.path() + QStringLiteral("/Downloads/KORVANTA");
    // An assertion, not an expectation: if the home had not moved, the test would stop here
    // instead of writing into the real download folder.
    ASSERT_EQ(defaultPlainDirectory(), folder);
    // The expected size of each saved file, so the three saves should add up to 3 * fileSize on
    // the screen and in the settings.
    const qint64 fileSize = QFileInfo(mediaDir + QStringLiteral("/two-audio.mkv")).size();

    // Nothing chosen yet: the screen says so, the settings count nothing.
    EXPECT_EQ(await(awaitSettled(container(), winDownloadFolderProvider)).value(), std::nullopt);
    EXPECT_EQ(downloadSummaryLine(await(awaitSettled(container(), downloadStorageSummaryProvider)).value()),
              QStringLiteral("Phim đã tải 0 B"));

    // "Tải các tập chưa xem": two episodes, one after the other.
    QQuickItem* page = showTitlePage();
    ASSERT_NE(page, nullptr);
    await(handler()->onDownloadEpisodes(page, title, {title.episodes.at(0), title.episodes.at(1)}), 240000);
    waitForRecords();

    // "Tải về" of one episode: the sheet, and its row that saves the file.
    bool sheetDone = false;
    // Spawned, not awaited, because the test itself has to tap in the sheet while this task runs.
    // An exception sets the flag too, so a failure can't leave the later wait hanging until its
    // limit.
    spawn(handler()->onDownloadEpisode(page, title, title.episodes.at(2)), [&] { sheetDone = true; },
          [&](std::exception_ptr) { sheetDone = true; });
    QQuickItem* start = nullptr;
    ASSERT_TRUE(runUntil([&] {
        return (start = visibleInWindow(fixture->view(), QStringLiteral("external-download-start"))) != nullptr;
    }, 30000));
    // The row's own action: on a desktop window the sheet puts it below the window's edge.
    ASSERT_TRUE(QMetaObject::invokeMethod(start, "tap"));
    ASSERT_TRUE(runUntil(
        [&] { return visibleInWindow(fixture->view(), QStringLiteral("external-download-done")) != nullptr; }, 240000));
    // Removing the window also removes the sheet, and the handler's task is expected to end with
    // it. page and start must not be used after this. The wait that follows also matters because
    // the callbacks refer to the local sheetDone.
    fixture.reset();
    ASSERT_TRUE(runUntil([&] { return sheetDone; }));
    waitForRecords();

    // The files are where the screen says.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + safeMediaFileName(title.card.title + QStringLiteral(" - ") +
                                                                                 title.episodes.at(i).title)))
            << i;

    WinDownloadsViewState* screen = showDownloadsScreen();
    ASSERT_NE(screen, nullptr);
    // The cards are filled in after the screen appears, so their number is polled and not read
    // once.
    ASSERT_TRUE(runUntil([&] { return screen->doneCards().size() == 3; }));
    EXPECT_TRUE(screen->queueRows().isEmpty());
    EXPECT_FALSE(screen->mineEmpty());
    EXPECT_EQ(screen->othersText(), QString());
    EXPECT_EQ(screen->statsTotal(), win_downloads::formatGb(3 * fileSize));
    // Guards the comparison above: if the sample were small enough to be rounded to nothing, both
    // sides would read "0 GB" and the check would pass without counting a byte.
    EXPECT_NE(screen->statsTotal(), QStringLiteral("0 GB"));
    EXPECT_TRUE(screen->statsSubline().startsWith(QStringLiteral("3 tập"))) << screen->statsSubline().toStdString();
    // No folder was chosen in this test, and the provider held no value at the start. The path
    // shown is the default one that the saves used.
    EXPECT_EQ(screen->folderPath(), folder);
    EXPECT_EQ(screen->folderButtonLabel(), QStringLiteral("Đổi thư mục"));
    const QVariantMap first = screen->doneCards().at(0).toMap();
    const QString firstId = first.value(QStringLiteral("id")).toString();
    // A plain save has its own record id, the episode id plus a suffix: episode "e1" would be
    // listed as "e1_plain".
    EXPECT_EQ(firstId, title.episodes.at(0).id + QStringLiteral("_plain"));
    EXPECT_EQ(first.value(QStringLiteral("title")).toString(),
              title.card.title + QStringLiteral(" · ") + title.episodes.at(0).title);
    fixture->settle();
    const QString shot = fixture->grab(QStringLiteral("win_downloads_plain_saves.png"));
    QDir().mkpath(QStringLiteral("/tmp/shots-plain-saves"));
    // QFile::copy refuses to overwrite, so the picture of an earlier run has to be removed first.
    QFile::remove(QStringLiteral("/tmp/shots-plain-saves/win_downloads_plain_saves.png"));
    QFile::copy(shot, QStringLiteral("/tmp/shots-plain-saves/win_downloads_plain_saves.png"));

    // Playing a finished one opens the offline player page over the screen.
    bool played = false;
    // runPlay is expected to finish only after the player page has been left, so awaiting it here
    // would block the test before it could call exit().
    spawn(screen->runPlay(firstId), [&] { played = true; }, [&](std::exception_ptr) { played = true; });
    // The engine is opened with the plain episode id, without the suffix that the record's id
    // carries.
    ASSERT_TRUE(runUntil([&] { return engine->calls.contains(QStringLiteral("open:") + title.episodes.at(0).id); }));
    // Two pages: the downloads screen and the player above it. After exit() the depth must be back
    // at 1.
    ASSERT_EQ(router->rootNavigator()->depth(), 2);
    QQuickItem* pageView = nullptr;
    ASSERT_TRUE(runUntil([&] { return (pageView = fixture->find(QStringLiteral("win-offline-player-page"))) != nullptr; }));
    auto* offline = qobject_cast<WinOfflinePlayerPage*>(pageView->property("page").value<QObject*>());
    ASSERT_NE(offline, nullptr);
    ASSERT_NE(offline->player(), nullptr);
    EXPECT_EQ(offline->player()->sourceLine(), QStringLiteral("Bản đã tải · phát offline"));
    offline->player()->exit();
    ASSERT_TRUE(runUntil([&] { return played; }));
    EXPECT_EQ(router->rootNavigator()->depth(), 1);

    // The settings count the same bytes.
    container().invalidate(downloadStorageSummaryProvider);
    // The summary was already read when nothing was saved. The invalidate above is what makes this
    // read count again instead of returning the earlier 0 B.
    const AsyncValue<DownloadStorageSummary> summary = await(awaitSettled(container(), downloadStorageSummaryProvider));
    ASSERT_TRUE(summary.hasValue());
    // The exact byte count is checked as well as the text, since rounding in the text could hide a
    // small difference.
    EXPECT_EQ(summary.value().totalBytes, 3 * fileSize);
    EXPECT_EQ(downloadSummaryLine(summary.value()), QStringLiteral("Phim đã tải ") + formatBytesVi(3 * fileSize));
}

TEST_F(PlainSaveFlowTest, AChosenFolderIsWhereTheNextSaveGoesAndWhatItsRecordHolds) {
    const MovieDetail title = await(catalog->movie(QStringLiteral("thien-dao-cuu-trong")));
    ASSERT_FALSE(title.episodes.isEmpty());
    const QString chosen = home.path() + QStringLiteral("/Phim cua toi");
    // The provider's first load is finished before a value is set, so the stored state can't
    // arrive late and replace the choice.
    await(awaitSettled(container(), winDownloadFolderProvider));
    // Set with a trailing slash on purpose: the records and the provider are expected to hold the
    // path without it.
    await(container().notifier(winDownloadFolderProvider).set(chosen + QLatin1Char('/')));

    QQuickItem* page = showTitlePage();
    ASSERT_NE(page, nullptr);
    // Two episodes so the series runs without the sheet.
    await(handler()->onDownloadEpisodes(page, title, {title.episodes.at(0), title.episodes.at(1)}), 240000);
    waitForRecords();

    const QList<OfflineItem> records = await(store->all());
    ASSERT_EQ(records.size(), 2);
    for (const OfflineItem& record : records) {
        SCOPED_TRACE(record.id().toStdString());
        EXPECT_EQ(record.status, OfflineStatus::completed);
        EXPECT_EQ(record.dirPath, chosen);
        // filePath() is optional and is dereferenced below, so a record without a path must end
        // the test here.
        ASSERT_TRUE(record.filePath());
        EXPECT_TRUE(QFile::exists(*record.filePath()));
        // The recorded size is compared with the file on disk, not with the sample, so it has to
        // describe what was really written.
        EXPECT_EQ(record.sizeBytes, QFileInfo(*record.filePath()).size());
        EXPECT_EQ(record.meta.value(QStringLiteral("userId")).toString(), plainFlowUser);
        EXPECT_EQ(record.meta.value(QStringLiteral("movieId")).toString(), title.card.id);
    }
    // The default folder must not even be created when another one is chosen.
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Downloads/KORVANTA")).exists());
    // The folder the user chose stays.
    EXPECT_EQ(container().read(winDownloadFolderProvider).value(), chosen);
}

// The start-up steps before the first view: the media engine, the restore of remembered
// folders under its time limit, and the folder texts of this build.
#include "app/app_startup.h"
#include "app/startup_overrides.h"
#include "core/device/device_identity.h"
#include "core/offline/folder_hints.h"
#include "core/offline/win_paths.h"
#include "core/player/media_engine.h"
#include "core/storage/memory_secure_store.h"
#include "features/downloads/download_services.h"
#include "platform/provider/provider.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>

namespace {

using namespace std::chrono_literals;

QCoro::Task<QStringList> slowRestore(std::chrono::milliseconds takes, bool* finished) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(takes);
    co_await timer;
    *finished = true;
    co_return QStringList{QStringLiteral("/late/folder")};
}

QCoro::Task<QStringList> failingRestore() {
    throw std::runtime_error("bookmark file unreadable");
    co_return QStringList{};
}

kx::StartupSteps stepsIn(const QString& folder) {
    kx::StartupSteps steps;
    steps.secureStore = std::make_shared<kx::MemorySecureStore>();
    steps.makeFolderAccess = [folder]() -> QCoro::Task<std::shared_ptr<kx::MacFolderAccess>> {
        co_return std::make_shared<kx::MacFolderAccess>(folder + QStringLiteral("/mac-folder-bookmarks.json"));
    };
    return steps;
}

// A restore that outlives the limit holds start-up back for the limit only, then goes on.
TEST(StartupSteps, ASlowRestoreHoldsStartUpForTheLimitOnly) {
    QTemporaryDir tmp;
    bool restoreFinished = false;
    kx::StartupSteps steps = stepsIn(tmp.path());
    steps.restore = [&](std::shared_ptr<kx::MacFolderAccess>) { return slowRestore(10s, &restoreFinished); };

    QElapsedTimer clock;
    clock.start();
    const kx::StartupServices services = kxtest::await(steps.run(), 20000);
    const qint64 tookMs = clock.elapsed();
    EXPECT_GE(tookMs, 4900);
    EXPECT_LT(tookMs, 8000);  // generous: a loaded CI machine is slow to wake
    EXPECT_FALSE(restoreFinished);
    EXPECT_TRUE(kx::DeviceIdentity::isValidDeviceId(services.identity->deviceId()));
    ASSERT_NE(services.folderAccess, nullptr);

    // The cut-off restore still runs to its end in the background.
    EXPECT_TRUE(kxtest::runUntil([&] { return restoreFinished; }));
}

TEST(StartupSteps, AFailedOrQuickRestoreDoesNotWait) {
    QTemporaryDir tmp;
    struct Case {
        const char* name;
        std::function<QCoro::Task<QStringList>(std::shared_ptr<kx::MacFolderAccess>)> restore;
    };
    const Case cases[] = {
        {"failing", [](auto) { return failingRestore(); }},
        // No bookmark file: nothing is remembered, and the keeper's own restore ends at once.
        {"no bookmark file", {}},
    };
    for (const Case& c : cases) {
        kx::StartupSteps steps = stepsIn(tmp.path());
        steps.restore = c.restore;
        QElapsedTimer clock;
        clock.start();
        kxtest::await(steps.run());
        EXPECT_LT(clock.elapsed(), 2000) << c.name;
    }
}

// No application-support folder, so no folder-access keeper: start-up goes on without
// a restore, and a folder chosen later is simply not remembered.
TEST(StartupSteps, AKeeperThatCannotBeMadeDoesNotStopStartUp) {
    kx::StartupSteps steps;
    steps.secureStore = std::make_shared<kx::MemorySecureStore>();
    steps.makeFolderAccess = []() -> QCoro::Task<std::shared_ptr<kx::MacFolderAccess>> {
        throw std::runtime_error("no application-support folder");
        co_return std::shared_ptr<kx::MacFolderAccess>();
    };
    bool restoreRan = false;
    steps.restore = [&restoreRan](std::shared_ptr<kx::MacFolderAccess>) -> QCoro::Task<QStringList> {
        restoreRan = true;
        co_return QStringList{};
    };
    const kx::StartupServices services = kxtest::await(steps.run());
    EXPECT_TRUE(kx::DeviceIdentity::isValidDeviceId(services.identity->deviceId()));
    EXPECT_EQ(services.folderAccess, nullptr);
    EXPECT_FALSE(restoreRan);

    kx::ProviderContainer container(kx::startupOverrides(services, kx::macFolderHints()));
    const kx::FolderAccessKeeper keep = container.read(kx::folderAccessKeeperProvider);
    kxtest::await(keep(QStringLiteral("/tmp")));  // completes, remembering nothing
}

TEST(MediaEngine, CNumericLocaleAndTheLibraryOpenedOffTheUiThread) {
    std::setlocale(LC_NUMERIC, "");
    kx::initMediaEngine();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    kx::preloadMediaEngine();
    kx::preloadMediaEngine();  // one load, however often asked
    const kx::MpvApi* api = kxtest::await(kx::mediaEngine());
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->client_api_version() >> 16, MPV_CLIENT_API_VERSION >> 16);
    EXPECT_EQ(kxtest::await(kx::mediaEngine()), api);
}

TEST(MediaEngine, AMissingLibraryIsNamedInTheError) {
    try {
        kx::MpvLibrary::loadFrom("libmpv-missing.so.9");
        ADD_FAILURE() << "a missing library opened";
    } catch (const kx::MpvLibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("libmpv-missing.so.9"), std::string::npos) << e.what();
    }
}

TEST(FolderTexts, MoviesFolderAndWinPaths) {
    struct HomeCase {
        const char* home;  // nullptr: unset
        std::optional<QString> movies;
    };
    const HomeCase homes[] = {
        {"/home/an", QStringLiteral("/home/an/Movies")},
        {"  /home/an//  ", QStringLiteral("/home/an/Movies")},
        {"/", QStringLiteral("/Movies")},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {nullptr, std::nullopt},
    };
    const QByteArray savedHome = qgetenv("HOME");
    for (const HomeCase& c : homes) {
        if (c.home)
            qputenv("HOME", c.home);
        else
            qunsetenv("HOME");
        EXPECT_EQ(kx::macMoviesDir(), c.movies) << (c.home ? c.home : "(unset)");
    }
    qputenv("HOME", savedHome);

    EXPECT_EQ(kx::normalizeWinDir(QStringLiteral(" /a/b/// ")), QStringLiteral("/a/b"));
    EXPECT_EQ(kx::normalizeWinDir(QStringLiteral("///")), QStringLiteral("/"));
    EXPECT_EQ(kx::joinWinPath(QStringLiteral("/a/b/"), QStringLiteral("c")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(kx::joinWinPath(QStringLiteral("/"), QStringLiteral("c")), QStringLiteral("/c"));
}

}  // namespace

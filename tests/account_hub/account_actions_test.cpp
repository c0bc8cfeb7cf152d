// The account hub's actions against the stand-in service through the real session
// controller: refreshing the summaries, signing another device out after asking, opening
// routes and the licences page.
#include "../auth/auth_repository_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "features/account/account_data.h"
#include "features/account/licenses/account_licenses.h"
#include "features/account/widgets/confirm_remove_device.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "platform/router/router.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "ui/licenses/licenses_page.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using kxtest::await;

// Joins the signed-in service of the base fixture to a provider container with its own database in
// a temporary folder. Tests act through the container and then judge the result by the requests
// the service has logged.
class AccountActionsTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        // Makes QStandardPaths answer with test locations, so code that asks for a standard folder
        // does not touch the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        // Comes before the container is built, because the wait at the end of SetUp expects the
        // session controller to arrive at SignedIn without any further sign-in.
        signIn();
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
        // The container is given the very objects the base fixture holds, so what the providers
        // send ends up in the same service log that log() reads.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(api),
            kx::tokenStoreProvider.overrideWithValue(tokens),
            kx::authRepositoryProvider.overrideWithValue(repository),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
        });
        // The session is resolved asynchronously. Reading the provider in a loop lets the event
        // loop run until the session is there, so no test starts while it is still loading.
        ASSERT_TRUE(kxtest::runUntil([&] {
            const auto session = container->read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
    }

    void TearDown() override {
        // The order matters: the subscriptions were made on the container, and the container uses
        // the api, tokens and repository of the base fixture. Each goes before the thing it
        // depends on.
        subscriptions.clear();
        container.reset();
        AuthRepositoryTest::TearDown();
    }

    // Watches a summary the way a page does, and waits for its first answer.
    template <typename P>
    void watch(const P& provider) {
        // The callback is empty because only the act of listening counts. The subscription is kept
        // in a member so that the provider stays watched until TearDown.
        subscriptions.push_back(container->listen(provider, [](auto&&...) {}));
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
    }

    // "GET /auth/devices", ... of the service's log, the prefix left off.
    QStringList log() const {
        QStringList lines;
        // Cuts seven characters off the path, so "/api/v1/auth/devices" is logged as "GET
        // /auth/devices".
        for (const devservice::DevRequest& request : service->requestLog())
            lines << QString::fromLatin1(request.method) + u' ' + request.path.mid(QStringLiteral("/api/v1").size());
        return lines;
    }

    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
    std::vector<kx::ProviderSubscription> subscriptions;

private:
    QTemporaryDir m_tmp;
};

TEST_F(AccountActionsTest, RefreshReloadsTheSixSummariesAndTheVipStatus) {
    watch(kx::accountShopMeProvider);
    watch(kx::hub::accountDevicesProvider);
    watch(kx::accountFavoritesProvider);
    watch(kx::accountPaymentsProvider);
    watch(kx::accountHistoryProvider);
    watch(kx::accountNotificationsProvider);
    // The filter leaves out requests that belong to signing in and loading the session. The
    // matching lines are kept whole, so the same requests can be looked up again after the
    // refresh.
    const QStringList summaries = log().filter(QRegularExpression("^GET /(shop|auth/devices|favorites|payment|history|notifications)"));
    ASSERT_EQ(summaries.size(), 6) << summaries.join(", ").toStdString();
    EXPECT_TRUE(container->read(kx::accountShopMeProvider).hasValue());
    EXPECT_TRUE(container->read(kx::hub::accountDevicesProvider).hasValue());

    // Drops the first loads, so that the counts below cover the refresh alone.
    service->clearLog();
    await(kx::AccountActions::refresh(*container));
    // Seven is the six summaries plus GET /auth/me. The refresh can finish before its reloads have
    // reached the service, hence the wait. The exact size check that follows then catches a
    // request sent twice.
    ASSERT_TRUE(kxtest::runUntil([&] { return log().size() >= 7; }));
    const QStringList sent = log();
    EXPECT_EQ(sent.size(), 7) << sent.join(", ").toStdString();
    for (const QString& summary : summaries)
        EXPECT_EQ(sent.count(summary), 1) << summary.toStdString();
    // The reloads are not awaited, so the order in which they reach the service is free.
    EXPECT_EQ(sent.count("GET /auth/me"), 1) << sent.join(", ").toStdString();

    // A failed VIP refresh is kept quiet and leaves the VIP status as it was.
    const auto before = container->read(kx::signedInProvider);
    // Makes the next VIP request fail with a 500. The refresh must neither throw nor replace the
    // status captured in before.
    service->script("GET", "/api/v1/auth/me", devservice::DevReply::error(500, "INTERNAL", "Lỗi máy chủ."));
    EXPECT_NO_THROW(await(kx::AccountActions::refresh(*container)));
    EXPECT_EQ(container->read(kx::signedInProvider)->vip, before->vip);
}

TEST_F(AccountActionsTest, DefaultsWhileNoConfigurationIsLoaded) {
    // A container without overrides has no configuration and no device identity, so these reads
    // return the built-in fallbacks.
    kx::ProviderContainer bare;
    const kx::ConfigFeatures features = bare.read(kx::accountFeaturesProvider);
    EXPECT_FALSE(features.offline);
    EXPECT_FALSE(features.payments);
    EXPECT_TRUE(features.tvLogin);
    EXPECT_TRUE(features.hoatHinh);
    const kx::ConfigLimits limits = bare.read(kx::accountLimitsProvider);
    EXPECT_EQ(limits.maxDevices, 3);
    EXPECT_EQ(limits.sessionAliveSec, 90);
    // No identity: no version label.
    EXPECT_EQ(bare.read(kx::appVersionLabelProvider), "");
    EXPECT_EQ(container->read(kx::appVersionLabelProvider), "0.1.0 (1)");
}

// Runs the confirmation dialog in a real QML window, with a second device signed in to the same
// account. Each test answers the dialog through removeAnswering() and compares the complete
// request log.
class RemoveDeviceTest : public AccountActionsTest {
protected:
    void SetUp() override {
        AccountActionsTest::SetUp();
        ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, QStringLiteral("AccountHubPageSample.qml"))))
            << page.errors().toStdString();
        // The device list has to be watched before a removal, so that its reload shows up as a
        // request in the log.
        watch(kx::hub::accountDevicesProvider);
        other = otherDevice();
        // Comes last because watching the list, signing in elsewhere and fetching the devices all
        // send requests, and the tests compare the log as a whole.
        service->clearLog();
    }

    kx::AuthDevice otherDevice() {
        // The sample account signed in on a second device as well.
        signInElsewhere(kxtest::sampleEmail, QStringLiteral("tv"), QStringLiteral("tv-device-2"));
        // Asks the repository directly and not the watched provider, which loaded its list before
        // the second device signed in.
        const QList<kx::AuthDevice> devices = await(repository->devices());
        for (const kx::AuthDevice& device : devices) {
            if (!device.current && device.name == u"Máy khác")
                return device;
        }
        // ADD_FAILURE is used because the ASSERT macros need a function returning void. The empty
        // device only satisfies the return type.
        ADD_FAILURE() << "no other device";
        return {};
    }

    QQuickItem* inWindow(const char* name) { return kxtest::visibleInWindow(page.view(), QLatin1String(name)); }

    // Runs the confirmation, answers it and waits for the end.
    void removeAnswering(bool confirm) {
        bool done = false;
        // The confirmation is a coroutine that stays suspended until the dialog is answered, so it
        // is started here and driven from below. Only a normal end sets done; an exception is
        // recorded as a failure and leaves it false.
        kx::spawn(
            kx::confirmRemoveDevice(kx::ScreenContext(page.root(), container.get(), nullptr), other),
            [&] { done = true; }, [&](std::exception_ptr) { ADD_FAILURE() << "confirmRemoveDevice threw"; });
        const char* button = confirm ? "kx-confirm-button" : "kx-cancel-button";
        // The dialog appears only once the event loop has run, so the button is awaited before
        // anything is read or clicked.
        ASSERT_TRUE(kxtest::runUntil([&] { return inWindow(button) != nullptr; }));
        if (QQuickItem* dialog = inWindow("kx-confirm-dialog")) {
            EXPECT_EQ(dialog->property("title").toString(), "Đăng xuất thiết bị này?");
            EXPECT_EQ(dialog->property("message").toString(),
                      "Android TV · Máy khác sẽ phải đăng nhập lại. Phim đã tải trên máy đó sẽ không mở được.");
        }
        // Clicks on every poll until the coroutine has ended. The button is looked up afresh each
        // time because it is gone once the dialog closes.
        ASSERT_TRUE(kxtest::runUntil([&] {
            if (QQuickItem* item = inWindow(button))
                QTest::mouseClick(&page.view(), Qt::LeftButton, {}, kxtest::centreOf(item));
            return done;
        }));
        // The coroutine may end while the list is still reloading. Waiting here lets the caller
        // read the provider's value straight away.
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::hub::accountDevicesProvider).isLoading(); }));
        QTest::qWait(100);  // nothing more may follow
    }

    kx::SnackBarMessenger* snacks() { return kx::SnackBarMessenger::of(page.root()); }

    // Declared before page, so the device kind is already desktop when the window is created and
    // stays so until the window is destroyed.
    kxtest::DeviceScope desktop{kx::DeviceKind::desktop};
    kxtest::QmlViewFixture page{QSize(900, 700)};
    kx::AuthDevice other;
};

TEST_F(RemoveDeviceTest, CancelSendsNothing) {
    removeAnswering(false);
    // An empty log proves that cancelling sends no DELETE and does not reload the list either.
    EXPECT_EQ(log(), QStringList());
}

TEST_F(RemoveDeviceTest, ConfirmRemovesThenReloadsTheListOnce) {
    removeAnswering(true);
    // Comparing the whole list checks the order and the number at once: the DELETE goes first,
    // followed by a single reload.
    EXPECT_EQ(log(), QStringList({"DELETE /auth/devices/" + other.id, "GET /auth/devices"}));
    ASSERT_TRUE(snacks());
    EXPECT_FALSE(snacks()->showing());
    for (const kx::AuthDevice& device : container->read(kx::hub::accountDevicesProvider).value())
        EXPECT_NE(device.id, other.id);
}

TEST_F(RemoveDeviceTest, AServiceFailureIsToldAndTheListStillReloads) {
    service->script("DELETE", "/api/v1/auth/devices/" + other.id,
                    devservice::DevReply::error(500, "INTERNAL", "Máy chủ đang bận, thử lại sau."), 1);
    removeAnswering(true);
    // The same two requests as on success: a refused removal must not stop the list from being
    // fetched again.
    EXPECT_EQ(log(), QStringList({"DELETE /auth/devices/" + other.id, "GET /auth/devices"}));
    ASSERT_TRUE(snacks());
    EXPECT_TRUE(snacks()->showing());
    // The user sees the service's own message, not a general text made up by the app.
    EXPECT_EQ(snacks()->text(), "Máy chủ đang bận, thử lại sau.");
}

// Routes and the licences page, over a router of plain pages.
class AccountOpenTest : public ::testing::Test {
protected:
    static kx::Route::PageBuilder named(const QString& name) {
        // The name is captured by value because the builder runs long after this call has
        // returned. It travels as a page property, which is how stack() can tell the plain pages
        // apart.
        return [name](const kx::RouteState&) { return kx::RoutePage{QUrl("test:page"), {{"name", name}}}; };
    }
    static kx::RouterConfig config() {
        kx::RouterConfig config;
        for (const char* path : {"/tai-khoan", "/da-tai", "/thiet-bi", "/tu-bao-cac"})
            config.routes.push_back(kx::Route::page(path, named(path)));
        config.initialLocation = QStringLiteral("/tai-khoan");
        return config;
    }
    // Lists the page names from the bottom of the root navigator to the top, so the visible page
    // is last.
    QStringList stack() const {
        QStringList names;
        for (const kx::RouteEntry& entry : router.rootNavigator()->entries())
            names << entry.page.properties.value("name").toString();
        return names;
    }

    kx::Router router{config()};
};

TEST_F(AccountOpenTest, ShellSectionsReplaceOtherRoutesPush) {
    kx::accountOpen(kx::ScreenContext(nullptr, nullptr, &router), QStringLiteral("/thiet-bi"));
    EXPECT_EQ(stack(), QStringList({"/tai-khoan", "/thiet-bi"}));
    // Goes back to a single entry, so the next check can tell the two ways of opening apart: a
    // push would leave two entries, a replacement leaves one.
    router.pop();
    kx::accountOpen(kx::ScreenContext(nullptr, nullptr, &router), QStringLiteral("/da-tai"));
    EXPECT_EQ(stack(), QStringList({"/da-tai"}));
    // Without a router nothing happens.
    kx::accountOpen(kx::ScreenContext(nullptr, nullptr, nullptr), QStringLiteral("/thiet-bi"));
    EXPECT_EQ(stack(), QStringList({"/da-tai"}));
}

TEST_F(AccountOpenTest, LicencesOpenedTwiceListTheAccountEntriesOnce) {
    // The version label is put together from this identity: version 1.4.2 and build 57 give "1.4.2
    // (57)".
    kx::ProviderContainer container(
        {kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
            "device-1", kx::DeviceKind::desktop, "macos", "Máy", "1.4.2", 57, "14.5"))});
    const kx::ScreenContext context(nullptr, &container, &router);
    const QList<kx::AccountLink> tools = kx::AccountActions::toolLinks(context);
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[1].value, "1.4.2 (57)");
    EXPECT_EQ(tools[0].route, "/do-toc-do");
    // This link works through its callback and has no route, unlike the speed test link, which
    // carries only a route to check here.
    ASSERT_TRUE(tools[2].onTap);
    EXPECT_FALSE(tools[2].route);

    // The second round shows that opening the page again does not add the account's licence
    // entries a second time.
    for (int round = 0; round < 2; ++round) {
        tools[2].onTap();
        ASSERT_TRUE(kxtest::runUntil([&] { return router.rootNavigator()->depth() == 2; }));
        // The page receives its state as a plain QObject pointer among the route properties, so it
        // is cast back before use.
        auto* state = qobject_cast<kx::LicensesPageState*>(
            router.rootNavigator()->entries().back().page.properties.value("state").value<QObject*>());
        ASSERT_TRUE(state);
        EXPECT_EQ(state->applicationVersion(), "1.4.2 (57)");
        const QStringList packages = state->packages();
        for (const char* package : {"FFmpeg", "libass", "Be Vietnam Pro"})
            EXPECT_EQ(packages.count(package), 1) << package;
        // Nothing this build does not carry.
        EXPECT_FALSE(packages.contains("Media3 (AndroidX Media)"));
        // FFmpeg is both a shipped library and an account entry: two texts, one package.
        state->select(packages.indexOf("FFmpeg"));
        // The shipped library's text comes first and the account's own entry second. If opening
        // the page added the entries again, the second round would find three texts.
        ASSERT_EQ(state->selectedTexts().size(), 2);
        EXPECT_TRUE(state->selectedTexts()[1].startsWith(
            "FFmpeg 6.0.1, chỉ phần giải mã âm thanh (AC-3, E-AC-3, DTS, TrueHD, MLP, FLAC, ALAC, AAC, MP3, Opus, "
            "Vorbis), dùng trong trình phát Android qua mô-đun decoder_ffmpeg của Media3.\nGiấy phép: GNU Lesser"));
        EXPECT_TRUE(state->selectedTexts()[1].contains("GNU LESSER GENERAL PUBLIC LICENSE"));
        state->close();
        // Waits until the page has really gone. Otherwise the next round's wait for a depth of two
        // could be met by the old page.
        ASSERT_TRUE(kxtest::runUntil([&] { return router.rootNavigator()->depth() == 1; }));
    }
}

TEST(AccountLicensesTest, EntriesInOrderAndShippedLibrariesFromTheBuild) {
    const QList<kx::LicenseEntry> entries = kx::accountLicenseEntries();
    ASSERT_EQ(entries.size(), 3);
    // The order is part of the check, since the entries are compared by position.
    EXPECT_EQ(entries[0].packages, QStringList{"FFmpeg"});
    EXPECT_EQ(entries[1].packages, QStringList{"libass"});
    EXPECT_TRUE(entries[1].text.startsWith("libass, thư viện vẽ phụ đề ASS/SSA."));
    EXPECT_TRUE(entries[1].text.contains("PROVIDED \"AS IS\""));
    EXPECT_EQ(entries[2].packages, QStringList{"Be Vietnam Pro"});
    EXPECT_TRUE(entries[2].text.contains("SIL OPEN FONT LICENSE"));

    QStringList shipped;
    for (const kx::LicenseEntry& entry : kx::LicenseRegistry::shippedLibraries()) {
        shipped += entry.packages;
        // A length above 200 characters rules out an entry that holds only a name or a short note
        // in place of a licence text.
        EXPECT_GT(entry.text.size(), 200) << entry.packages.join("").toStdString();
    }
    // The exact list in its exact order, so adding or dropping a shipped library must be matched
    // here. libass is absent because it comes from the account entries instead. The keyboard steps
    // in the licences view test rely on FFmpeg being third.
    EXPECT_EQ(shipped, QStringList({"Qt", "libmpv", "FFmpeg", "SQLite", "QCoro", "QtKeychain", "libsodium",
                                    "libqrencode"}));
}

}  // namespace

// The account hub ("/tai-khoan") on phone and desktop against the stand-in service
// through the real session controller and router: the phone page's rows, devices section
// and quick settings; the desktop view's layout, tabs and panes; what each request the
// page sends is, read from the service's log.
#include "../auth/auth_repository_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "devservice/catalog_routes.h"
#include "features/account/account_data.h"
#include "features/account/hub/account_desktop_state.h"
#include "features/account/hub/account_phone_state.h"
#include "services/settings/app_settings.h"
#include "features/account/widgets/account_card_views.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "qml_warnings.h"
#include "reader_tree.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QAccessible>
#include <QJsonArray>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using devservice::DevReply;
using kxtest::await;

// Base for the hub tests. A test may first script service answers or set cutNetworkAtOpen, then
// calls open(), which builds the provider scope, waits for the signed-in session and loads the
// page. After that it drives the page by item name or through the state objects from phone() and
// desktop(), and reads what was sent from log() and count(). Most of these helpers use scope or
// fixture, so they need open() to have run.
class AccountHubPageTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that the flag already holds when the base prepares
        // the service. The tests below count on three devices on the account.
        keepSampleDevices = true;
        AuthRepositoryTest::SetUp();
        // The hub's panes read the watch history and favourites of the catalogue routes.
        devservice::addCatalogRoutes(*service);
        ASSERT_TRUE(m_tmp.isValid());
        // Qt's test mode sends the standard writable locations to test folders, so a run does not
        // touch the real user's data.
        QStandardPaths::setTestModeEnabled(true);
        // open() waits for a signed-in session and would time out without this.
        signIn();
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        // The database lives in this test's own temporary folder, so a stored setting starts out
        // absent in each test. AudioPickSavesEvenTheSameValueAndDismissSavesNothing relies on
        // that.
        db = kx::AppDatabase::open(folders);
    }

    void TearDown() override {
        // The window goes first, because its items are bound to state held by the scope's
        // container. The scope goes next, while the service and repository of the base class still
        // exist, and the base cleans up last.
        fixture.reset();
        scope.reset();
        AuthRepositoryTest::TearDown();
    }

    // Opens "/tai-khoan" in a window of that size with the given switches.
    void open(kx::DeviceKind kind, QSize size, kx::ConfigFeatures features = {}) {
        kx::applyAppFont();
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(api),
                kx::tokenStoreProvider.overrideWithValue(tokens),
                kx::authRepositoryProvider.overrideWithValue(repository),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
                kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
                kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)),
            });
        // The session provider loads asynchronously. Going to the hub before it holds SignedIn
        // would test the routing of a session that is still unknown.
        ASSERT_TRUE(kxtest::runUntil([&] {
            const auto session = scope->container().read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
        // The network is cut only after the session is up, so that the hub's own requests fail and
        // not the sign-in. Clearing the log here also drops the requests made while the session
        // was being restored, so later counts start at zero.
        service->setNetworkCut(cutNetworkAtOpen);
        service->clearLog();
        // The hub is the first page, so that no other page's requests reach the log.
        router().go(QStringLiteral("/tai-khoan"));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "AccountAppFrame.qml"))) << fixture->errors().toStdString();
        // The screen being there does not mean its data is. Tests still wait for the state they
        // need, such as devicesView() or paneView().
        ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("account-screen") != nullptr; }));
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Gives null until the phone view exists, and also on desktop, so waits are written as
    // "phone() && ..." before a member is read.
    kx::AccountPhoneState* phone() const {
        QQuickItem* view = fixture->find("account-phone-view");
        return view ? qobject_cast<kx::AccountPhoneState*>(view->property("phoneState").value<QObject*>()) : nullptr;
    }
    kx::AccountDesktopState* desktop() const {
        QQuickItem* view = fixture->find("account-desktop-view");
        return view ? qobject_cast<kx::AccountDesktopState*>(view->property("desktopState").value<QObject*>()) : nullptr;
    }
    // Finds an item only while it is visible, unlike fixture->find(), so a null result serves as
    // proof that something is not shown.
    QQuickItem* shown(const QString& name) { return kxtest::visibleInWindow(fixture->view(), name); }
    // Waits for the item to appear before clicking, so it can be used straight after an action
    // that opens a dialog or a picker. A failed ASSERT leaves only this helper: the test is marked
    // as failed, but the caller carries on with its next line.
    void click(const QString& name) {
        fixture->settle();
        QQuickItem* item = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (item = shown(name)) != nullptr; })) << name.toStdString();
        kxtest::clickItem(&fixture->view(), item);
    }
    // "GET /favorites" and so on, the prefix and the query left off.
    QStringList log() const {
        QStringList lines;
        // The prefix is cut by length and not compared: "/api/v1/favorites" loses its first 7
        // characters and becomes "/favorites", logged as "GET /favorites".
        for (const devservice::DevRequest& request : service->requestLog())
            lines << QString::fromLatin1(request.method) + u' ' + request.path.mid(QStringLiteral("/api/v1").size());
        return lines;
    }
    // Matches whole lines, so "GET /auth/me" does not also count a longer path that starts the
    // same way.
    int count(const QString& line) const { return int(log().count(line)); }
    QStringList linkLabels(kx::AccountLinks* links) const {
        QStringList labels;
        for (const QVariant& row : links->rows())
            labels << row.value<kx::AccountLinkView>().label;
        return labels;
    }
    QString linkValue(kx::AccountLinks* links, const QString& label) const {
        for (const QVariant& row : links->rows()) {
            if (row.value<kx::AccountLinkView>().label == label)
                return row.value<kx::AccountLinkView>().value;
        }
        return QStringLiteral("<none>");
    }
    // Answers the favourites request with n films, m0 to m(n-1). Call it before open(), since the
    // hub may ask as soon as it loads.
    void scriptFavourites(int n) {
        QJsonArray items;
        for (int i = 0; i < n; ++i)
            items.append(QJsonObject{{"id", QString("m%1").arg(i)},
                                     {"alias", QString("phim-%1").arg(i)},
                                     {"title", QString("Phim số %1").arg(i)},
                                     {"poster", ""}});
        service->script("GET", "/api/v1/favorites", DevReply::json(QJsonObject{{"items", items}}));
    }
    // The hub opens with the service out of reach.
    bool cutNetworkAtOpen = false;
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;

private:
    QTemporaryDir m_tmp;
};

TEST_F(AccountHubPageTest, PhoneRowsCountsAndDevicesSection) {
    scriptFavourites(25);
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(kxtest::runUntil([&] { return phone() && phone()->devicesView() == "rows"; }));
    // The two values come from separate requests and fill in after the rows are drawn, so the test
    // waits for both. Only the ending of the payments value is checked, which leaves the number of
    // orders in the sample data free to change.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return linkValue(phone()->activity(), "Yêu thích") == "25 phim" &&
               linkValue(phone()->activity(), "Lịch sử thanh toán").endsWith(" giao dịch");
    }));
    // The full list in its order with the default switches. The downloads row is absent here; the
    // offline test below shows where it goes.
    EXPECT_EQ(linkLabels(phone()->activity()),
              QStringList({"Lịch sử xem", "Yêu thích", "Truyện đã đọc và yêu thích", "Lịch sử thanh toán",
                           "Hồ sơ, đổi mật khẩu", "Bảo mật", "Cài đặt"}));
    EXPECT_EQ(linkValue(phone()->activity(), "Cài đặt"), "thông báo, nơi lưu");
    // A reader hears each row's count or note after its name, as it is drawn.
    fixture->settle();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
    for (const auto& [name, value] : {std::pair{"Yêu thích", "25 phim"}, std::pair{"Cài đặt", "thông báo, nơi lưu"}}) {
        // Exactly one readable node may carry the name. Two would mean that the row and the text
        // inside it are both read out.
        const QList<QAccessibleInterface*> rows = kxtest::readableNamed(window, QString::fromUtf8(name));
        ASSERT_EQ(rows.size(), 1) << name;
        EXPECT_EQ(rows.first()->text(QAccessible::Description), QString::fromUtf8(value)) << name;
    }
    EXPECT_EQ(phone()->devicesCount(), "3 / 3 ›");
    QStringList titles;
    for (const QVariant& row : phone()->deviceRows())
        titles << row.value<kx::AccountDeviceView>().title;
    ASSERT_EQ(titles.size(), 3);
    EXPECT_TRUE(phone()->deviceRows().first().value<kx::AccountDeviceView>().current) << "this device first";
    EXPECT_TRUE(shown("account-tv-link"));
    fixture->settle();
    fixture->grab("account_hub_phone_top.png");
    QQuickItem* scroll = fixture->find("account-phone-scroll");
    // Scrolls the section to 16 pixels below the top edge. The position is taken in the
    // coordinates of the scrolled content, so it does not depend on how far the page is scrolled
    // already.
    scroll->setProperty("contentY", shown("account-devices-section")->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 16);
    fixture->settle();
    fixture->grab("account_hub_phone_devices.png");
    scroll->setProperty("contentY", shown("account-quick-settings")->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 16);
    fixture->settle();
    fixture->grab("account_hub_phone_settings.png");
    // The app's version is no control: one text that reads its label and the version.
    QAccessibleInterface* version = QAccessible::queryAccessibleInterface(shown("account-version-row"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->role(), QAccessible::StaticText);
    EXPECT_FALSE(version->state().disabled) << "a text, not a control that cannot act";
    EXPECT_FALSE(version->state().focusable);
    // The expected name is built from the page's own label, so the check holds for whatever
    // version the build carries.
    const QString versionLabel = phone()->property("versionLabel").toString();
    ASSERT_FALSE(versionLabel.isEmpty());
    EXPECT_EQ(version->text(QAccessible::Name), "Phiên bản app: " + versionLabel);
    // The names are collected from the whole window. The version text and its label must be absent
    // as nodes of their own, since the row's single name already holds both.
    const QStringList read = kxtest::readableNames(window);
    EXPECT_EQ(read.count(versionLabel), 0) << "the version read a second time on its own";
    EXPECT_EQ(read.count("Phiên bản app"), 0) << "the label read a second time on its own";

    // The header's action opens the devices page.
    phone()->openDevices();
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/thiet-bi"; }));
}

// With the offline switch on there are eight rows instead of seven, and the new one sits at index
// 3: after the comics row and before the payment history.
TEST_F(AccountHubPageTest, PhoneOfflineSwitchAddsTheDownloadsRow) {
    kx::ConfigFeatures features;
    features.offline = true;
    open(kx::DeviceKind::phone, QSize(390, 844), features);
    ASSERT_TRUE(kxtest::runUntil([&] { return phone() && phone()->activity(); }));
    EXPECT_EQ(linkLabels(phone()->activity()).size(), 8);
    EXPECT_EQ(linkLabels(phone()->activity())[3], "Đã tải");
}

TEST_F(AccountHubPageTest, PhoneDevicesHeaderBeforeTheListAndTheInlineErrorRetry) {
    DevReply failing = DevReply::error(500, "INTERNAL", "Máy chủ đang bận, thử lại sau.");
    // The delay keeps the request open long enough for the "loading" state to be seen. Without it
    // the error could arrive before the first check.
    failing.delayMs = 600;
    // The last argument limits the failure to one request, so the retry further down gets the
    // service's normal answer with the three sample devices.
    service->script("GET", "/api/v1/auth/devices", failing, 1);
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(kxtest::runUntil([&] { return phone() != nullptr; }));
    EXPECT_EQ(phone()->devicesView(), "loading");
    // With no list yet the header shows only the arrow and no count, neither while loading nor
    // after the error. "3 / 3 ›" appears once the rows are in.
    EXPECT_EQ(phone()->devicesCount(), "› ");
    ASSERT_TRUE(kxtest::runUntil([&] { return phone()->devicesView() == "error"; }));
    EXPECT_EQ(phone()->devicesCount(), "› ");
    QQuickItem* scroll = fixture->find("account-phone-scroll");
    scroll->setProperty("contentY", shown("account-devices-section")->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 16);
    fixture->settle();
    EXPECT_TRUE(shown("account-inline-error"));
    fixture->grab("account_hub_phone_device_error.png");
    // Cleared just before the tap, so the count of 1 below stands for the retry alone and leaves
    // out the failed request.
    service->clearLog();
    click("account-inline-error");
    ASSERT_TRUE(kxtest::runUntil([&] { return phone()->devicesView() == "rows"; }));
    EXPECT_EQ(count("GET /auth/devices"), 1);
    EXPECT_EQ(phone()->deviceRows().size(), 3);
    EXPECT_EQ(phone()->devicesCount(), "3 / 3 ›");
}

// A failed status request must stay silent: the page remains, with no snack bar and no loading
// view left behind, and the request is not repeated.
TEST_F(AccountHubPageTest, OpeningAsksForTheVipStatusOnceAndAFailureShowsNothing) {
    service->script("GET", "/api/v1/auth/me", DevReply::error(500, "INTERNAL", "Máy chủ đang bận."), 1);
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /auth/me") == 1; }));
    // A second request cannot be waited for when none is expected, so the test gives it 300 ms to
    // turn up and then counts again.
    QTest::qWait(300);
    EXPECT_EQ(count("GET /auth/me"), 1);
    EXPECT_TRUE(phone());
    EXPECT_FALSE(shown("kx-snack-bar"));
    EXPECT_FALSE(shown("account-loading"));
}

TEST_F(AccountHubPageTest, AudioPickSavesEvenTheSameValueAndDismissSavesNothing) {
    const QString key = QStringLiteral("settings.preferredAudio.v1");
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(kxtest::runUntil([&] { return phone() != nullptr; }));
    QQuickItem* scroll = fixture->find("account-phone-scroll");
    fixture->settle();
    // The audio row sits in the quick settings, which have to be scrolled into the window before a
    // click can land on it.
    scroll->setProperty("contentY", shown("account-quick-settings")->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 16);
    // Opens the picker from the row and taps the option at `index` (or dismisses it).
    auto pick = [&](std::optional<int> index) {
        click("account-audio-row");
        QQuickItem* option = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (option = shown("settings-option-1")) != nullptr; }));
        fixture->settle();
        if (index) {
            kxtest::clickItem(&fixture->view(), shown(QStringLiteral("settings-option-%1").arg(*index)));
        } else {
            QTest::keyClick(&fixture->view(), Qt::Key_Escape);
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return shown("settings-option-1") == nullptr; }));
        fixture->settle();
    };
    pick(std::nullopt);
    // Leaves time for an unwanted write to reach the database before it is read. nullopt then
    // means that the key was never stored, not that it holds a default.
    QTest::qWait(100);
    EXPECT_EQ(await(db->getValue(key)), std::nullopt) << "a dismissal writes nothing";
    EXPECT_EQ(phone()->audioLabel(), "Tiếng gốc");

    pick(1);
    // The stored value and the label are awaited separately, since the database write and the
    // page's update may finish in either order.
    ASSERT_TRUE(kxtest::runUntil([&] { return await(db->getValue(key)) == QStringLiteral("dub"); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return phone()->audioLabel() == "Thuyết minh"; }));

    // The stored text changes behind the page; picking the shown value again writes it again.
    await(db->setValue(key, QStringLiteral("original")));
    pick(1);
    EXPECT_TRUE(kxtest::runUntil([&] { return await(db->getValue(key)) == QStringLiteral("dub"); }));
}

// Checks only the requests it is given: the wanted one must be there and the listed ones must not.
// Others, such as "GET /auth/me", may be in the log without failing the test.
void expectOnly(const QStringList& log, const QString& wanted, const QStringList& notWanted) {
    EXPECT_TRUE(log.contains(wanted)) << log.join(", ").toStdString();
    for (const QString& other : notWanted)
        EXPECT_FALSE(log.contains(other)) << other.toStdString() << " in " << log.join(", ").toStdString();
}

// Signing out while the hub shows: the page leaves for the sign-in page, and no view
// bound to the account's cards complains on the way out. Signed out as a person does it:
// the aside's "Đăng xuất", then yes.
class AccountHubSignOutTest : public AccountHubPageTest {
protected:
    // The desktop path clicks the button and the confirmation; any other kind signs out through
    // the session controller directly. Both must end on the sign-in page without a single QML
    // warning.
    void signOutAndExpectNoWarning(kx::DeviceKind kind, QSize size) {
        open(kind, size);
        fixture->settle();
        // Created once the page has settled, so that the collected lines belong to the sign-out
        // and not to the loading of the page.
        kxtest::QmlWarnings warnings;
        if (kind == kx::DeviceKind::desktop) {
            click("account-logout-button");
            click("kx-confirm-button");
        } else {
            await(scope->container().notifier(kx::sessionControllerProvider).logout());
        }
        // Compared by its beginning, which allows the sign-in address to carry something after the
        // path.
        ASSERT_TRUE(kxtest::runUntil([&] { return router().location().startsWith(QStringLiteral("/dang-nhap")); }))
            << router().location().toStdString();
        // Bindings can still be evaluated while the old page is being torn down, so the events are
        // worked off before the warnings are read.
        fixture->settle();
        EXPECT_EQ(warnings.lines(), QStringList());
    }
};

TEST_F(AccountHubSignOutTest, DesktopLogsNoQmlWarning) {
    signOutAndExpectNoWarning(kx::DeviceKind::desktop, QSize(1280, 1000));
}

// The request that belongs to each desktop tab, in tab order. A test takes out the one it expects
// and requires the rest to be absent.
const QStringList paneRequests{"GET /history", "GET /favorites", "GET /notifications", "GET /payments/history",
                               "GET /auth/devices"};

// Works on its own copy and removes every occurrence, so the shared paneRequests stays as it is.
// It also serves to drop an unrelated request from a log.
QStringList without(QStringList list, const QString& item) {
    list.removeAll(item);
    return list;
}

// Adds what the desktop layout needs: picking tabs by label, waiting for a pane's state, setting
// the exact width of the hub's view and counting shown tiles.
class AccountHubDesktopTest : public AccountHubPageTest {
protected:
    void openDesktop(QSize size = QSize(1280, 800)) {
        open(kx::DeviceKind::desktop, size);
        ASSERT_TRUE(kxtest::runUntil([&] { return desktop() != nullptr; }));
    }
    // Returns false when the time runs out instead of failing by itself, so a test can accept a
    // second state, as in paneIs("empty") || paneView() == "data".
    bool paneIs(const QString& view) {
        return kxtest::runUntil([&] { return desktop()->paneView() == view; }, 10000);
    }
    void clickTab(const QString& label) {
        fixture->settle();
        // The tabs share one object name, so the label tells them apart. It has to match the drawn
        // text exactly.
        QQuickItem* tab = kxtest::visibleInWindow(fixture->view(), [&](QQuickItem* item) {
            return item->objectName() == "account-tab" && item->property("label").toString() == label;
        });
        ASSERT_TRUE(tab) << "no tab " << label.toStdString();
        kxtest::clickItem(&fixture->view(), tab);
    }
    // Resizes the window so that the hub's view, beside the app's navigation, is `width` wide.
    void setViewWidth(int width) {
        // The navigation takes part of the window, so the window is resized by what the view
        // lacks: a 1280 window with a 1200 view becomes 1280 + 927 - 1200 = 1007 for a target of
        // 927. The navigation's own width may change with the window, which is why the result is
        // measured again, with up to three corrections before the final check.
        for (int attempt = 0; attempt < 3; ++attempt) {
            fixture->settle();
            const int view = int(shown("account-desktop-view")->width());
            if (view == width)
                return;
            fixture->view().resize(QSize(fixture->view().width() + width - view, 800));
        }
        fixture->settle();
        ASSERT_EQ(int(shown("account-desktop-view")->width()), width);
    }
    // How many items of that name are shown.
    int countShown(const QString& name) {
        int found = 0;
        // Held in a std::function because a lambda cannot call itself by name. A hidden item ends
        // the walk for its whole subtree. Items scrolled out of view still count, since visibility
        // in Qt Quick does not consider clipping.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == name)
                ++found;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(fixture->view().contentItem());
        return found;
    }
    // Gives an empty string when the label is not shown, so a test can compare with "" instead of
    // looking for the item.
    QString seeAll() {
        QQuickItem* label = shown("account-see-all-label");
        return label ? label->property("text").toString() : QString();
    }
};

// Tests both thresholds from each side, one pixel apart. A view of 927 gives 927 - 64 = 863 of
// content and stacks; 928 gives 864 and puts the aside beside the tabs. At 1303 the content is
// 1239 and the aside 280; at 1304 it is 1240 and the aside 320.
TEST_F(AccountHubDesktopTest, AsideStacksBelow864AndWidensFrom1240) {
    openDesktop();
    // The content is the view's width less 64, held to 1240.
    setViewWidth(927);
    QQuickItem* aside = shown("account-aside");
    QQuickItem* tabs = shown("account-tab-section");
    ASSERT_TRUE(aside && tabs);
    EXPECT_EQ(shown("account-desktop-content")->width(), 863);
    // 24 is the gap between the two sections, with half a pixel allowed for rounding. The same gap
    // gives the tabs' x further down: 280 + 24 = 304 and 320 + 24 = 344.
    EXPECT_GE(tabs->y(), aside->y() + aside->height() + 24 - 0.5) << "the aside above the tabs";
    EXPECT_EQ(aside->width(), 863);
    setViewWidth(928);
    // The items are looked up again after each resize, so the checks do not depend on the earlier
    // pointers outliving a change of layout.
    EXPECT_EQ(shown("account-aside")->width(), 280);
    EXPECT_EQ(shown("account-tab-section")->x(), 304) << "the tabs beside the aside";

    setViewWidth(1304);
    EXPECT_EQ(shown("account-desktop-content")->width(), 1240);
    EXPECT_EQ(shown("account-aside")->width(), 320);
    EXPECT_EQ(shown("account-tab-section")->x(), 344);
    setViewWidth(1303);
    EXPECT_EQ(shown("account-aside")->width(), 280);

    // The view is at most as wide as the window, so the content is at most 900 - 64 = 836, and
    // this picture shows the stacked form.
    fixture->view().resize(QSize(900, 800));
    fixture->settle();
    fixture->grab("account_hub_desktop_stacked.png");
}

TEST_F(AccountHubDesktopTest, OnlyTheSelectedPaneIsFetchedAndALeftPaneIsFetchedAgain) {
    scriptFavourites(25);
    openDesktop();
    // Either state will do, since this test is about which requests are sent and not about the
    // sample history. The long message shows the pane's state, its error and the log if neither is
    // reached.
    ASSERT_TRUE(paneIs("data") || desktop()->paneView() == "empty") << desktop()->paneView().toStdString() << " " << desktop()->errorTitle().toStdString() << " " << desktop()->errorMessage().toStdString() << " " << log().join(",").toStdString();
    expectOnly(log(), "GET /history", without(paneRequests, "GET /history"));
    EXPECT_TRUE(kxtest::runUntil([&] { return count("GET /auth/me") == 1; })) << "the VIP status asked once";
    fixture->settle();
    fixture->grab("account_hub_desktop_history.png");
    // Each history tile reads what it draws under its title: the time left, or done.
    if (desktop()->paneView() == "data") {
        const QVariantList rows = desktop()->property("paneRows").toList();
        ASSERT_FALSE(rows.isEmpty());
        QStringList told;
        for (QAccessibleInterface* node : kxtest::readableNodes(QAccessible::queryAccessibleInterface(&fixture->view())))
            if (node->object() && node->object()->objectName() == "account-history-tile")
                told << node->text(QAccessible::Description);
        // One description for each row comes first, so that the loop below can compare by index.
        // It also requires the tiles to be read in the order of the rows.
        ASSERT_EQ(told.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(told[i], rows[i].toMap().value("meta").toString());
    }

    service->clearLog();
    clickTab("Yêu thích");
    // The tab index is checked along with the state, because "data" may still be the history
    // pane's state from before the click.
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->tab() == 1 && desktop()->paneView() == "data"; }));
    expectOnly(log(), "GET /favorites", without(paneRequests, "GET /favorites"));
    fixture->settle();
    // The pane shows 18 of the 25 scripted films, and the link leads to the rest.
    EXPECT_EQ(countShown("account-favorite-tile"), 18);
    EXPECT_EQ(seeAll(), "Xem tất cả phim yêu thích ›");
    fixture->grab("account_hub_desktop_favorites.png");

    // Choosing the tab shown changes nothing.
    service->clearLog();
    clickTab("Yêu thích");
    // Gives an unwanted request time to show up. The log must then be completely empty, not merely
    // free of pane requests.
    QTest::qWait(100);
    EXPECT_EQ(log(), QStringList());

    const QList<std::pair<QString, QString>> others{{"Thông báo", "notifications"},
                                                   {"Thanh toán", "payments"},
                                                   {"Thiết bị", "devices"}};
    for (const auto& [label, name] : others) {
        clickTab(label);
        ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->paneView() != "loading"; })) << name.toStdString();
        fixture->settle();
        fixture->grab("account_hub_desktop_" + name + ".png");
        if (name == "payments") {
            // Every heading whole, "NGÀY THANH TOÁN" too, and the columns fill the table.
            qreal widths = 0;
            // A heading counts as whole when its text is not elided and its width is at least its
            // natural one. The summed widths must equal the table's, so the columns leave no gap
            // and do not run over.
            for (int i = 0; i < 5; ++i) {
                QQuickItem* heading = shown(QStringLiteral("account-payments-heading-%1").arg(i));
                ASSERT_TRUE(heading) << i;
                EXPECT_FALSE(heading->property("truncated").toBool()) << heading->property("text").toString().toStdString();
                EXPECT_GE(heading->width(), heading->implicitWidth() - 0.5);
                widths += heading->width();
            }
            EXPECT_NEAR(widths, shown("account-payments-table")->width(), 0.5);
            // With room to spare, the orders' cells are whole too.
            QQuickItem* plan = shown(QStringLiteral("account-payment-plan"));
            ASSERT_TRUE(plan);
            EXPECT_FALSE(plan->property("truncated").toBool()) << plan->property("text").toString().toStdString();
        }
    }
    // The loop ended on the devices tab, so these rows are the devices.
    EXPECT_EQ(desktop()->paneRows().size(), 3) << "this device, the TV and the phone";

    // History was loaded when the page opened. A new request on coming back shows that a pane is
    // fetched afresh and not served from what it held before.
    service->clearLog();
    clickTab("Lịch sử xem");
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /history") == 1; })) << "fetched again";
}

TEST_F(AccountHubDesktopTest, APaneNetworkErrorRetriesThatPaneOnly) {
    // Read by open(), so it has to be set before openDesktop(). The session is already signed in
    // when the cut takes effect.
    cutNetworkAtOpen = true;
    openDesktop();
    ASSERT_TRUE(paneIs("error"));
    fixture->settle();
    QQuickItem* error = shown("account-pane-error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("title").toString(), "Không có kết nối mạng");
    fixture->grab("account_hub_desktop_pane_error.png");
    // The network has to be back before the retry, and the log is cleared so that it holds only
    // what the retry causes.
    service->setNetworkCut(false);
    service->clearLog();
    click("kx-error-retry");
    ASSERT_TRUE(paneIs("empty") || desktop()->paneView() == "data");
    // "GET /shop/me" is left out because it belongs to no pane. What remains must be exactly one
    // history request: a repeated one or another pane's would fail the comparison.
    EXPECT_EQ(without(log(), "GET /shop/me"), QStringList({"GET /history"}));
}

TEST_F(AccountHubDesktopTest, EmptyPanes) {
    service->script("GET", "/api/v1/history", DevReply::json(QJsonObject{{"items", QJsonArray()}, {"limit", 12}}));
    service->script("GET", "/api/v1/favorites", DevReply::json(QJsonObject{{"items", QJsonArray()}}));
    // The unread count of 3 comes with an empty list, so the pane's empty state has to follow from
    // the items and not from the count.
    service->script("GET", "/api/v1/notifications",
                    DevReply::json(QJsonObject{{"items", QJsonArray()}, {"unread", 3}, {"limit", 20}}));
    openDesktop();
    ASSERT_TRUE(paneIs("empty"));
    fixture->settle();
    fixture->grab("account_hub_desktop_empty_history.png");
    EXPECT_EQ(seeAll(), "");
    clickTab("Yêu thích");
    // "empty" already holds for the pane being left, so without the tab index this wait could pass
    // before the new pane has loaded.
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->tab() == 1 && desktop()->paneView() == "empty"; }));
    fixture->settle();
    fixture->grab("account_hub_desktop_empty_favorites.png");
    clickTab("Thông báo");
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->tab() == 2 && desktop()->paneView() == "empty"; }));
}

}  // namespace

// The devices page on phone and desktop against the stand-in service through the real
// session controller and router: renaming (saved, unchanged, twice tapped, unsupported,
// vanished), signing devices out (another, this one, a second tap while busy), the TV
// sign-in link by layout and configuration, and the error and empty states.
#include "../auth/auth_repository_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "features/account/account_data.h"
#include "features/account/devices/device_rename_repository.h"
#include "features/account/devices/devices_view_state.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using kxtest::await;
using devservice::DevReply;

const QString devicesListPath = QStringLiteral("/api/v1/auth/devices");

// Adds the database, the provider scope and the window to what the base fixture holds (service,
// client, tokens, repository). SetUp() only signs in; the page appears when the test calls open(),
// so service data changed before that call is what the first list shows.
class DevicesPageTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        // QTemporaryDir can fail to create its folder, and the database path below is built from
        // it.
        ASSERT_TRUE(m_tmp.isValid());
        // In test mode QStandardPaths gives separate writable folders, so a run does not touch the
        // user's own application data.
        QStandardPaths::setTestModeEnabled(true);
        // Signing in here puts the session in place before a scope exists; open() then waits for
        // the session controller to report it.
        signIn();
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
    }

    void TearDown() override {
        // The window goes first, because its items use view states and a router that live on the
        // scope's providers. The base comes last, since the scope was given its client, tokens and
        // repository.
        fixture.reset();
        scope.reset();
        AuthRepositoryTest::TearDown();
    }

    // The sample account signed in on a TV as well; gives its row id.
    QString signInTv() {
        // The second sign-in makes a second row for the same account. The loop gives the first row
        // that is not current, which is unambiguous as long as one other device is signed in.
        signInElsewhere(kxtest::sampleEmail, QStringLiteral("tv"), QStringLiteral("tv-device-2"));
        for (const kx::AuthDevice& device : await(repository->devices())) {
            if (!device.current)
                return device.id;
        }
        // ADD_FAILURE marks the test as failed and goes on; the ASSERT macros return without a
        // value and so cannot be used in a function that gives a QString.
        ADD_FAILURE() << "no other device";
        return {};
    }
    // Asks the repository and not the page, so it works before open() and also while the page
    // shows an error.
    QString thisRowId() {
        for (const kx::AuthDevice& device : await(repository->devices())) {
            if (device.current)
                return device.id;
        }
        ADD_FAILURE() << "no current device";
        return {};
    }

    // Opens "/thiet-bi" in a window of that size; without a loaded configuration unless
    // `features` is given.
    void open(kx::DeviceKind kind, QSize size, std::optional<kx::ConfigFeatures> features = std::nullopt,
              bool waitForList = true) {
        kx::applyAppFont();
        // The overrides put the test's own objects under the real session controller and router.
        // The limits given here reach the screen: two devices with maxDevices 3 read "2 / 3", and
        // maxStreams 2 is the number in the streaming rule.
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(api),
                kx::tokenStoreProvider.overrideWithValue(tokens),
                kx::authRepositoryProvider.overrideWithValue(repository),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
                kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
                kx::accountLimitsProvider.overrideWithValue(kx::ConfigLimits{.maxDevices = 3, .maxStreams = 2}),
                kx::configFeaturesProvider.overrideWithValue(features),
            });
        // The session loads asynchronously, so hasValue() is asked before value(). The page needs
        // a signed-in session: the router leaves it once the session has ended.
        ASSERT_TRUE(kxtest::runUntil([&] {
            const auto session = scope->container().read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
        // The scope must exist before this line, as the QML loaded here takes its states from it.
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "DevicesAppFrame.qml"))) << fixture->errors().toStdString();
        router().go(QStringLiteral("/thiet-bi"));
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
        // Tests of the loading state pass false, because waiting for "data" would skip what they
        // look at. TV tests pass false too and wait on tvState() instead.
        if (waitForList)
            ASSERT_TRUE(waitForBody("data"));
        // Drops the requests of signing in and of the first list, so log() starts empty for the
        // test's own steps. When the list was not waited for, its request may still come in after
        // this.
        service->clearLog();
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Null while the devices screen is not in the window; tests also use that to see that the page
    // has been left.
    kx::DevicesViewState* state() const {
        QQuickItem* screen = fixture->find("devices-screen");
        return screen ? qobject_cast<kx::DevicesViewState*>(screen->property("devicesState").value<QObject*>()) : nullptr;
    }
    // Looks the state up again on each round, since the screen may not exist yet or may have been
    // replaced by a new one.
    bool waitForBody(const QString& view) {
        return kxtest::runUntil([&] { return state() && state()->bodyView() == view; }, 10000);
    }
    // Gives null for an item that is not visible, which is how the tests check that something is
    // hidden or has closed.
    QQuickItem* shown(const QString& name) { return kxtest::visibleInWindow(fixture->view(), name); }
    // Waits for the item before clicking, so it can follow a step that opens a dialog. A failed
    // ASSERT in a helper like this one ends the helper only; the test itself runs on.
    void click(const QString& name) {
        fixture->settle();
        QQuickItem* item = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (item = shown(name)) != nullptr; })) << name.toStdString();
        kxtest::clickItem(&fixture->view(), item);
    }
    // The TV page's own state.
    kx::DevicesViewState* tvState() const {
        QQuickItem* page = kxtest::visibleInWindow(fixture->view(), QStringLiteral("tv-devices-view"));
        return page ? qobject_cast<kx::DevicesViewState*>(page->property("devicesState").value<QObject*>()) : nullptr;
    }
    // An empty name means that nothing has the focus or that the focused item has no object name.
    QString focusedName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // The short run afterwards lets the key's effects, such as a dialog opening or the focus
    // moving, happen before the next check.
    void pressKey(Qt::Key key) {
        QTest::keyClick(&fixture->view(), key);
        kxtest::runFor(30);
    }
    // On TV: OK on the device's tile, "Đổi tên", then on the keyboard `key` (a chip or
    // "Xóa hết") and "Lưu".
    void renameOnTv(const QString& id, const QString& key) {
        fixture->settle();
        QQuickItem* tile = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (tile = shown("tv-device-" + id)) != nullptr; }));
        // The tile gets the focus directly, so the test does not depend on where the tiles lie or
        // on arrow-key moves.
        tile->forceActiveFocus();
        pressKey(Qt::Key_Return);
        // The dialog starts on the rename when it is offered, so the next Return picks it.
        // Pressing earlier would send the key to whatever had the focus before.
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName() == "tv-device-rename"; })) << focusedName().toStdString();
        pressKey(Qt::Key_Return);
        // Focus on the first suggestion shows that the keyboard has opened and takes keys.
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName() == "tv-entry-suggest-0"; }));
        // Two presses, in this order: first the key that sets the text, then save. With
        // "tv-entry-clear" that saves an empty name, with a suggestion chip the chip's text.
        for (const QString& name : {key, QStringLiteral("tv-entry-save")}) {
            QQuickItem* pressed = shown(name);
            ASSERT_TRUE(pressed) << name.toStdString();
            pressed->forceActiveFocus();
            pressKey(Qt::Key_Return);
        }
        // Only the closing of the keyboard is awaited; the outcome comes later, so callers wait
        // for tvMessage() or check the log.
        ASSERT_TRUE(kxtest::runUntil([&] { return shown("tv-text-entry") == nullptr; }));
    }
    // Gives an empty string when no message is visible, so callers can poll it without a null
    // check.
    QString tvMessage() {
        QQuickItem* message = shown("tv-devices-message");
        return message ? message->property("text").toString() : QString();
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    // Both conditions are needed: a text left from a snack that is no longer showing must not
    // count.
    bool snackReads(const QString& expected) {
        return kxtest::runUntil([&] { return snacks()->showing() && snacks()->text() == expected; }, 10000);
    }
    // "PATCH /auth/devices/…" and so on, the prefix left off; raw paths.
    QStringList log() const {
        // Lines keep the order of the service's log, so comparing the whole list also checks that
        // the reload follows the change and that nothing else was sent.
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog())
            lines << QString::fromLatin1(request.method) + u' ' + request.rawPath.mid(QStringLiteral("/api/v1").size());
        return lines;
    }
    // Reads the view state's rows and not the drawn items, so it needs the page to be open and
    // follows a reload at once.
    QStringList titles() const {
        QStringList found;
        for (const QVariant& row : state()->rows())
            found << row.value<kx::DeviceRowView>().title;
        return found;
    }
    // Opens the rename dialog of the row and types `name` into its field.
    void typeName(const QString& id, const QString& name) {
        fixture->settle();
        click("device-rename-" + id);
        QQuickItem* field = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (field = shown("device-rename-field")) != nullptr; }));
        fixture->settle();
        // Setting the property replaces the whole text but does not send the field's "changed"
        // signal as typing does; a test that needs the signal invokes it itself.
        field->setProperty("text", name);
    }

    // Opened once in SetUp() and handed to each scope, so a test that calls open() twice keeps the
    // same database.
    std::shared_ptr<kx::AppDatabase> db;
    // Owns the providers the page works with; it must outlive the window in `fixture`.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;

private:
    QTemporaryDir m_tmp;
};

// The current device comes first, and a title is the platform followed by the device's name.
// Opening the rename dialog and cancelling it must leave the log empty.
TEST_F(DevicesPageTest, DesktopRowsHeaderRulesAndSpokenLabels) {
    const QString tv = signInTv();
    const QString mine = thisRowId();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    fixture->settle();
    EXPECT_EQ(titles(), QStringList({"macOS · Máy thử", "Android TV · Máy khác"}));
    EXPECT_EQ(shown("devices-count")->property("text").toString(), "2 / 3");
    EXPECT_TRUE(shown("device-" + mine));
    EXPECT_TRUE(shown("device-current-label"));
    QQuickItem* renameMine = shown("device-rename-" + mine);
    ASSERT_TRUE(renameMine);
    // The visible label is the same on each row, so the spoken name has to say which device is
    // meant: "máy này" for the current one, the full title for another.
    EXPECT_EQ(renameMine->property("label").toString(), "Đổi tên");
    EXPECT_EQ(kxtest::attached(renameMine, "Accessible.name").toString(), "Đổi tên máy này");
    EXPECT_EQ(kxtest::attached(shown("device-remove-" + mine), "Accessible.name").toString(), "Đăng xuất máy này");
    EXPECT_EQ(kxtest::attached(shown("device-rename-" + tv), "Accessible.name").toString(), "Đổi tên Android TV · Máy khác");
    EXPECT_EQ(kxtest::attached(shown("device-remove-" + tv), "Accessible.name").toString(),
              "Đăng xuất Android TV · Máy khác");
    EXPECT_EQ(state()->rules().size(), 2);
    EXPECT_TRUE(state()->rules()[1].startsWith("Mỗi lúc chỉ xem được trên 2 thiết bị."));
    EXPECT_TRUE(shown("devices-rules"));
    EXPECT_FALSE(shown("devices-tv-link")) << "never on desktop";
    QQuickItem* body = shown("devices-view");
    ASSERT_TRUE(body);
    // The window is 1280 wide; the body must stay within its 760 limit and not stretch across it.
    EXPECT_LE(body->width(), 760);
    fixture->grab("devices_desktop.png");

    click("device-rename-" + tv);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-rename-field") != nullptr; }));
    fixture->settle();
    EXPECT_LE(shown("device-rename-dialog")->width(), 520);
    fixture->grab("devices_rename_dialog_desktop.png");
    click("device-rename-cancel");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-rename-dialog") == nullptr; }));
    EXPECT_EQ(log(), QStringList());
}

TEST_F(DevicesPageTest, RenameSendsTheNormalisedNameToTheEncodedIdReloadsAndTells) {
    const QString tv = signInTv();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    // Outer spaces go and each inner run of spaces or tabs becomes one space, which leaves "TV
    // phòng khách".
    typeName(tv, "  TV \t phòng   khách ");
    click("device-rename-save");
    ASSERT_TRUE(snackReads("Đã đổi tên thành \"TV phòng khách\"."));
    // The snack can show before the reload has answered, so the new title is waited for. The
    // platform part stays in front of the new name.
    ASSERT_TRUE(kxtest::runUntil([&] { return titles().contains("Android TV · TV phòng khách"); }));
    EXPECT_EQ(log(), QStringList({"PATCH /auth/devices/" + tv, "GET /auth/devices"}));
    EXPECT_EQ(service->requestsTo(devicesListPath + "/" + tv).first().jsonBody(),
              QJsonObject({{"name", "TV phòng khách"}}));
    // The id goes into the path as one encoded segment.
    EXPECT_THROW(await(scope->container().read(kx::deviceRenameRepositoryProvider)->rename("a/b c?", "X")),
                 kx::ApiException);
    // "/" becomes %2F, the space %20 and "?" %3F. Left as they are, the slash would split the id
    // into two path segments and the question mark would start a query.
    EXPECT_EQ(service->requestLog().last().rawPath, "/api/v1/auth/devices/a%2Fb%20c%3F");
}

TEST_F(DevicesPageTest, AnUnchangedNameSendsNothingAndADoubleTapSendsOnce) {
    const QString tv = signInTv();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    // Normalised, this is "Máy khác", the name the TV already has, so saving just closes the
    // dialog.
    typeName(tv, " Máy   khác ");
    click("device-rename-save");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-rename-dialog") == nullptr; }));
    // Gives a stray request time to arrive; without the wait an empty log would prove little.
    QTest::qWait(200);
    EXPECT_EQ(log(), QStringList());

    // A typed error stays in the dialog until the name is typed again.
    typeName(tv, "TV <1>");
    click("device-rename-save");
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return shown("device-rename-field")->property("errorText").toString() == "Tên thiết bị có ký tự không hợp lệ"; }));
    shown("device-rename-field")->setProperty("text", "TV mới");
    // As typing does: the field tells of the edit.
    QMetaObject::invokeMethod(shown("device-rename-field"), "changed", Q_ARG(QString, "TV mới"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-rename-field")->property("errorText").toString() == ""; }));

    // The delay of 600 ms keeps the rename running long enough to see the busy button and to tap
    // it. The lambda is called on the spot, just to set the delay on the reply.
    service->script("PATCH", devicesListPath + "/" + tv, [] {
        DevReply reply = DevReply::json(QJsonObject{{"device", QJsonObject{{"id", "x"}, {"name", "TV mới"}}}});
        reply.delayMs = 600;
        return reply;
    }());
    // Twice on the same spot: the dialog may be gone by the second tap.
    const QPoint save = kxtest::centreOf(shown("device-rename-save"));
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, save);
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, save);
    // The row's button is busy meanwhile and a tap on it asks nothing.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-rename-" + tv)->property("loading").toBool(); }));
    // Clicks straight away and not through click(), which settles first and could use up the
    // delay.
    kxtest::clickItem(&fixture->view(), shown("device-rename-" + tv));
    QTest::qWait(100);
    EXPECT_FALSE(shown("device-rename-dialog"));
    ASSERT_TRUE(snackReads("Đã đổi tên thành \"TV mới\"."));
    // One PATCH in the whole test: the second tap sent none, and neither did the refused name "TV
    // <1>".
    EXPECT_EQ(log().count("PATCH /auth/devices/" + tv), 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("device-rename-" + tv)->property("loading").toBool(); }));
}

TEST_F(DevicesPageTest, AServiceWithoutRenameHidesRenamingForTheRestOfTheRun) {
    const QString tv = signInTv();
    // Set before the page opens, yet the button is still offered: the page learns of the missing
    // support only from the answer to its first rename.
    auth->accounts().sampleAccount()->deviceRenameUnsupported = true;
    open(kx::DeviceKind::phone, QSize(390, 844));
    EXPECT_EQ(shown("device-rename-" + tv)->property("label").toString(), "Sửa");
    typeName(tv, "TV phòng khách");
    click("device-rename-save");
    ASSERT_TRUE(snackReads("Máy chủ chưa hỗ trợ đổi tên thiết bị."));
    EXPECT_EQ(service->requestLog().first().method, "PATCH");
    fixture->settle();
    EXPECT_FALSE(shown("device-rename-" + tv));
    EXPECT_TRUE(shown("device-remove-" + tv)) << "sign-out stays";

    // A page opened again still offers no rename.
    router().go(QStringLiteral("/tai-khoan"));
    // Waits until the old screen is gone, so the next one has a new state. The rename stays hidden
    // only if the knowledge is kept outside that state.
    ASSERT_TRUE(kxtest::runUntil([&] { return state() == nullptr; }));
    router().go(QStringLiteral("/thiet-bi"));
    ASSERT_TRUE(waitForBody("data"));
    fixture->settle();
    EXPECT_TRUE(shown("device-remove-" + tv));
    EXPECT_FALSE(shown("device-rename-" + tv));
}

TEST_F(DevicesPageTest, RenamingADeviceThatWasRemovedMeanwhileReloads) {
    const QString tv = signInTv();
    open(kx::DeviceKind::phone, QSize(390, 844));
    typeName(tv, "TV phòng khách");
    // Removed on the service while the dialog is open, so the page still shows the row when the
    // rename is sent.
    auth->accounts().removeRow(tv);
    click("device-rename-save");
    ASSERT_TRUE(snackReads("Máy này đã được gỡ trước đó."));
    ASSERT_TRUE(kxtest::runUntil([&] { return titles().size() == 1; }));
    EXPECT_EQ(log(), QStringList({"PATCH /auth/devices/" + tv, "GET /auth/devices"}));
}

TEST_F(DevicesPageTest, RenameSheetOnPhoneShowsItsError) {
    const QString tv = signInTv();
    open(kx::DeviceKind::phone, QSize(390, 844));
    // Only spaces, so nothing is left after normalising; the name is refused in the sheet and the
    // log stays empty.
    typeName(tv, "   ");
    click("device-rename-save");
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            QQuickItem* field = shown("device-rename-field");
            return field && field->property("errorText").toString() == "Tên thiết bị không được để trống";
        }));
    QQuickItem* sheet = shown("device-rename-dialog");
    ASSERT_TRUE(sheet);
    // On the phone the dialog is a sheet as wide as the 390 window, where the desktop caps it at
    // 520.
    EXPECT_EQ(sheet->width(), 390);
    fixture->grab("devices_rename_sheet_phone.png");
    EXPECT_EQ(log(), QStringList());
}

TEST_F(DevicesPageTest, SigningAnotherDeviceOutReloadsAndTellsASecondTapWhileBusySendsNothing) {
    const QString tv = signInTv();
    open(kx::DeviceKind::phone, QSize(390, 844));
    // The first sign-out is held up a while by the service.
    DevReply slow = DevReply::json(QJsonObject{{"ok", true}});
    // Long enough for the dialog to close, the picture to be taken and the second tap to land
    // while the sign-out is still running.
    slow.delayMs = 1500;
    // Scripted for one answer. It reports success without removing the row, so the same row is
    // there for the second sign-out, which the service carries out itself.
    service->script("DELETE", devicesListPath + "/" + tv, slow, 1);
    click("device-remove-" + tv);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("kx-confirm-dialog") != nullptr; }));
    EXPECT_EQ(shown("kx-confirm-dialog")->property("title").toString(), "Đăng xuất Android TV · Máy khác?");
    EXPECT_EQ(shown("kx-confirm-dialog")->property("message").toString(), "Máy đó sẽ bị đăng xuất ngay.");
    click("kx-confirm-button");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("device-remove-" + tv)->property("loading").toBool(); }));
    // The dialog has to be gone before the row is tapped again, or the tap could land on the
    // dialog.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("kx-confirm-dialog") == nullptr; }));
    fixture->settle();
    fixture->grab("devices_phone.png");
    kxtest::clickItem(&fixture->view(), shown("device-remove-" + tv));
    QTest::qWait(100);
    EXPECT_FALSE(shown("kx-confirm-dialog"));
    ASSERT_TRUE(snackReads("Đã đăng xuất Android TV · Máy khác."));
    // The snack comes with the reload's start: its request may still be on the way.
    EXPECT_TRUE(kxtest::runUntil([&] { return log().size() >= 2; }));
    EXPECT_EQ(log(), QStringList({"DELETE /auth/devices/" + tv, "GET /auth/devices"}));

    // Now for real.
    service->clearLog();
    click("device-remove-" + tv);
    click("kx-confirm-button");
    ASSERT_TRUE(kxtest::runUntil([&] { return titles().size() == 1; }));
    EXPECT_EQ(log(), QStringList({"DELETE /auth/devices/" + tv, "GET /auth/devices"}));
}

TEST_F(DevicesPageTest, SigningThisDeviceOutEndsTheSessionAndLeavesThePageQuietly) {
    signInTv();
    const QString mine = thisRowId();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    click("device-remove-" + mine);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("kx-confirm-dialog") != nullptr; }));
    EXPECT_EQ(shown("kx-confirm-dialog")->property("title").toString(), "Đăng xuất máy này?");
    click("kx-confirm-button");
    // The session ends first and the router reacts to it, so the two are waited for in this order.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const auto session = scope->container().read(kx::sessionControllerProvider);
        return session.hasValue() && std::holds_alternative<kx::SignedOut>(session.value());
    }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !router().location().startsWith("/thiet-bi"); }));
    QTest::qWait(200);
    // The messenger may have gone together with the page, hence the null check before asking
    // whether it shows anything.
    EXPECT_FALSE(snacks() && snacks()->showing());
    // Only the first request is fixed; what else is asked while the session ends is left open.
    EXPECT_EQ(log().first(), "DELETE /auth/devices/" + mine);
}

TEST_F(DevicesPageTest, TheTvLinkShowsOnPhoneOnlyWhileTheSwitchAllowsIt) {
    open(kx::DeviceKind::phone, QSize(390, 844));
    fixture->settle();
    ASSERT_TRUE(shown("devices-tv-link")) << "no configuration yet: shown";
    EXPECT_EQ(kxtest::attached(shown("devices-tv-link"), "Accessible.name").toString(),
              "Đăng nhập TV: nhập mã hiện trên TV");
    kxtest::clickItem(&fixture->view(), shown("devices-tv-link"));
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/xac-nhan-tv"; }));
    // Window before scope, as in TearDown(). The second open() then builds both anew with another
    // configuration, while the account stays signed in.
    fixture.reset();
    scope.reset();

    kx::ConfigFeatures off;
    off.tvLogin = false;
    open(kx::DeviceKind::phone, QSize(390, 844), off);
    fixture->settle();
    EXPECT_FALSE(shown("devices-tv-link"));
    // Shows that the page is drawn, so the missing link is not just a page that has not appeared
    // yet.
    EXPECT_TRUE(shown("devices-rules"));
}

TEST_F(DevicesPageTest, LoadingThenAFailedReloadAfterAListShowsTheErrorAndRetryRecovers) {
    DevReply slow = DevReply::json(QJsonObject{{"devices", QJsonArray()}});
    slow.delayMs = 1500;
    // Scripted before open() so that the page's first list request gets it. The delay leaves time
    // to look at the loading state, and the empty list leads on to the empty state.
    service->script("GET", devicesListPath, slow, 1);
    open(kx::DeviceKind::phone, QSize(390, 844), std::nullopt, false);
    ASSERT_EQ(state()->bodyView(), "loading");
    EXPECT_EQ(kxtest::attached(shown("devices-loading"), "Accessible.name").toString(), "Đang tải danh sách thiết bị");
    EXPECT_TRUE(shown("devices-rules"));
    fixture->grab("devices_loading_phone.png");
    ASSERT_TRUE(waitForBody("data"));

    // An empty list: the empty state, the rules card still closes the page.
    fixture->settle();
    EXPECT_TRUE(state()->empty());
    EXPECT_TRUE(shown("devices-empty"));
    EXPECT_TRUE(shown("devices-rules"));
    EXPECT_EQ(shown("devices-count")->property("text").toString(), "0 / 3");
    fixture->grab("devices_empty_phone.png");

    // A pull that fails replaces the list by the error.
    service->script("GET", devicesListPath, DevReply::error(500, "INTERNAL", "Máy chủ đang bận, thử lại sau."), 1);
    // Calls what a pull would start, without making the gesture.
    state()->refresh();
    ASSERT_TRUE(waitForBody("error"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->refreshing(); }));
    fixture->settle();
    QQuickItem* error = shown("devices-error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("title").toString(), "Không tải được danh sách thiết bị");
    EXPECT_EQ(error->property("message").toString(), "Máy chủ đang bận, thử lại sau.");
    // The scripted error was good for one answer, so thisRowId() gets the real list here although
    // the page still shows the error.
    EXPECT_FALSE(shown("device-remove-" + thisRowId()));
    EXPECT_TRUE(shown("devices-rules"));
    QQuickItem* retry = shown("kx-error-retry");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->property("label").toString(), "Thử lại");
    fixture->grab("devices_error_phone.png");
    kxtest::clickItem(&fixture->view(), retry);
    ASSERT_TRUE(waitForBody("data"));
    // Both scripted answers are used up, so the retry brings the real list, which holds this
    // device alone.
    EXPECT_EQ(titles(), QStringList({"macOS · Máy thử"}));
}

// On TV: OK on a tile offers the rename and the sign-out; the rename is typed on the
// on-screen keyboard, checked here, and its outcome stays in the rules panel.
TEST_F(DevicesPageTest, TvRenamesThroughTheKeyboardAndTellsInTheRulesPanel) {
    const QString tv = signInTv();
    open(kx::DeviceKind::tv, QSize(1280, 720), std::nullopt, false);
    // The TV page has a state of its own, so its list is waited for here and not in open().
    ASSERT_TRUE(kxtest::runUntil([&] { return tvState() && tvState()->bodyView() == "data"; }));
    // The first list may have been asked for after open() cleared the log, so it is cleared once
    // more now that the list is there.
    service->clearLog();
    EXPECT_TRUE(shown("tv-devices-rules"));
    EXPECT_FALSE(shown("tv-devices-message")) << "no notice yet";

    renameOnTv(tv, "tv-entry-clear");
    ASSERT_TRUE(kxtest::runUntil([&] { return tvMessage() == "Tên thiết bị không được để trống"; }));
    EXPECT_EQ(log(), QStringList()) << "nothing sent";

    renameOnTv(tv, "tv-entry-suggest-0");
    ASSERT_TRUE(kxtest::runUntil([&] { return tvMessage() == "Đã đổi tên thành \"Phòng khách\"."; }));
    // Looks at the first line only, because the reload that follows the rename may not have been
    // logged yet.
    EXPECT_EQ(log().first(), "PATCH /auth/devices/" + tv);
    EXPECT_EQ(service->requestsTo(devicesListPath + "/" + tv).first().jsonBody(), QJsonObject({{"name", "Phòng khách"}}));

    // The same name again asks nothing of the service.
    service->clearLog();
    renameOnTv(tv, "tv-entry-suggest-0");
    QTest::qWait(200);
    // The list reload of the first rename may answer late; no rename is sent again.
    EXPECT_EQ(log().filter(QStringLiteral("PATCH")), QStringList());

    QQuickItem* tile = shown("tv-device-" + tv);
    ASSERT_TRUE(tile);
    tile->forceActiveFocus();
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName() == "tv-device-rename"; }));
    fixture->settle();
    fixture->grab("tv_devices_dialog.png");
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("tv-device-dialog") == nullptr; }));
}

TEST_F(DevicesPageTest, TvWithoutRenameOffersOnlyTheSignOutAndAnEmptyListFocusesBack) {
    const QString tv = signInTv();
    auth->accounts().sampleAccount()->deviceRenameUnsupported = true;
    open(kx::DeviceKind::tv, QSize(1280, 720), std::nullopt, false);
    ASSERT_TRUE(kxtest::runUntil([&] { return tvState() && tvState()->bodyView() == "data"; }));
    // The suggestion has to differ from the current name: an unchanged name sends nothing, and the
    // page would not learn that renaming is unsupported.
    renameOnTv(tv, "tv-entry-suggest-3");
    ASSERT_TRUE(kxtest::runUntil([&] { return tvMessage() == "Máy chủ chưa hỗ trợ đổi tên thiết bị."; }));
    QQuickItem* tile = shown("tv-device-" + tv);
    ASSERT_TRUE(tile);
    tile->forceActiveFocus();
    pressKey(Qt::Key_Return);
    // Without the rename the focus starts on the sign-out, the only action left.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName() == "tv-device-remove"; })) << focusedName().toStdString();
    EXPECT_FALSE(shown("tv-device-rename"));
    EXPECT_EQ(shown("tv-device-remove")->property("label").toString(), "Đăng xuất thiết bị");
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("tv-device-dialog") == nullptr; }));

    // Replaces the list by an empty one, so the retry below moves the open page from tiles to the
    // empty state.
    service->script("GET", devicesListPath, DevReply::json(QJsonObject{{"devices", QJsonArray()}}));
    tvState()->retry();
    ASSERT_TRUE(kxtest::runUntil([&] { return tvState()->empty(); }));
    fixture->settle();
    EXPECT_TRUE(shown("tv-devices-empty"));
    EXPECT_FALSE(shown("tv-devices-rules"));
    EXPECT_FALSE(shown("tv-device-" + tv));
    // With no tile left, the focus must move to the back button, or the remote would have nothing
    // to act on.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName() == "tv-account-back"; })) << focusedName().toStdString();
}

// The TV account hub's sign-out asks first, ends the session and goes to the sign-in.
TEST_F(DevicesPageTest, TvHubSignOutAsksThenGoesToSignIn) {
    // Goes through the devices page first, since open() leads there, and then on to the account
    // hub.
    open(kx::DeviceKind::tv, QSize(1280, 720), std::nullopt, false);
    router().go(QStringLiteral("/tai-khoan"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("tv-account-logout") != nullptr; }));
    fixture->settle();
    QQuickItem* logout = shown("tv-account-logout");
    ASSERT_TRUE(logout);
    logout->forceActiveFocus();
    pressKey(Qt::Key_Return);
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (confirm = shown("kx-confirm-button")) != nullptr; }));
    EXPECT_EQ(shown("kx-confirm-title")->property("text").toString(), "Đăng xuất khỏi TV này?");
    // A Return pressed out of habit then cancels; the test has to move the focus to the confirm
    // button itself.
    EXPECT_NE(focusedName(), "kx-confirm-button") << "a destructive TV question starts on cancel";
    fixture->settle();
    // Looked up again after settling, so the focus goes to the button that is on screen now.
    confirm = shown("kx-confirm-button");
    ASSERT_TRUE(confirm);
    confirm->forceActiveFocus();
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location().startsWith("/dang-nhap"); }))
        << router().location().toStdString();
    EXPECT_FALSE(scope->container().read(kx::signedInProvider));
}

}  // namespace

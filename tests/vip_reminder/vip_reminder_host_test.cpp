// The VIP expiry reminder on phone and desktop: which reminders show, each key once per
// device and recorded before it shows, what the overlay offers with payments open or
// closed, and its buttons and scrim; against a fixed session and against the stand-in
// service through the real session and router.
#include "../router/session_fixture.h"
#include "../vip_pages/vip_pages_fixture.h"
#include "data/repositories/vip_repository.h"
#include "features/vip/purchase/vip_reminder_host_state.h"
#include "fixed_time_zone.h"

namespace {

using kx::VipReminderStage;

// Drives the VIP reminder at two levels. VipReminderStateTest opens a host state on a container
// with a chosen session, payments switch and database, then reads what it shows and which keys are
// stored. VipReminderViewTest lets the service decide the reminder: a test moves the VIP end,
// opens a window and works the card or sheet with clicks and keys. The host decides some time
// after the session changes, so the tests wait for its state before they judge it.
const QString kNoticeWebOnly =
    QStringLiteral("Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA rồi mở lại app.");
const QString kRenewNow =
    QStringLiteral("Gia hạn bây giờ không mất ngày nào: thời gian mới được cộng nối sau ngày hết hạn. Hết hạn rồi thì "
                   "không xem được phim, và các tập đã tải bị khóa cho tới khi gia hạn.");
const QString kExpiredNow =
    QStringLiteral("Bạn cần VIP để xem phim 4K. Các tập đã tải đang bị khóa và sẽ mở lại ngay sau khi gia hạn.");

// The VIP flag follows the stage: only expired clears it, so a session without a stage still
// counts as VIP. The expiry stays at 01:05 UTC on 3 April 2026 whatever daysLeft says, which lets
// a test change the day count without changing the expiry line.
kx::SignedIn withReminder(std::optional<VipReminderStage> stage, std::optional<QString> key, bool showBanner = true,
                          qint64 daysLeft = 2) {
    kx::SignedIn session;
    session.user.id = QStringLiteral("u1");
    session.vip.isVip = stage != VipReminderStage::expired;
    session.vip.daysLeft = daysLeft;
    session.vip.expiresAt = QDateTime(QDate(2026, 4, 3), QTime(1, 5), Qt::UTC);
    session.vip.reminder = kx::VipReminder{stage, std::move(key), showBanner};
    return session;
}

// Fixes the config value itself, so whether the overlay offers a purchase depends on the test's
// argument alone.
kx::Override paymentsSwitch(bool on) {
    kx::ConfigFeatures features;
    features.payments = on;
    return kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features));
}

// The host's state over a fixed session and a database of the test's own.
class VipReminderStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a folder for its
        // databases.
        ASSERT_TRUE(m_tmp.isValid());
        QStandardPaths::setTestModeEnabled(true);
        db = openDatabase(QStringLiteral("support"));
    }
    void TearDown() override {
        // The host was opened on the container, so it goes first. start() keeps the same order
        // when it replaces both.
        host.reset();
        container.reset();
    }

    // Each folder name gives a separate database under the temporary folder, so one can be broken
    // while the other keeps working.
    std::shared_ptr<kx::AppDatabase> openDatabase(const QString& folder) {
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(folder);
        return kx::AppDatabase::open(folders);
    }

    // Builds a new container and host but keeps db. A second call within a test therefore acts as
    // a fresh start of the app on the same device, with the keys recorded earlier still in place.
    void start(kx::SessionState session, bool payments = true, std::vector<kx::Override> more = {}) {
        host.reset();
        std::vector<kx::Override> overrides{routertest::sessionStartingAs(std::move(session)), paymentsSwitch(payments),
                                            kx::appDatabaseProvider.overrideWithValue(db)};
        std::move(more.begin(), more.end(), std::back_inserter(overrides));
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
        host = std::make_unique<kx::VipReminderHostState>();
        host->open(*container);
    }
    void setSession(kx::SessionState session) { routertest::setSession(*container, std::move(session)); }
    // The host names a key here once it has decided about it, whether or not the reminder shows.
    // Waiting for that gives a later check of "not shown" its meaning; without it the check could
    // pass merely because the host had not got that far.
    bool handled(const QString& key) {
        return kxtest::runUntil([&] { return host->lastKeyHandled() == key; });
    }
    // Reads through a store of its own over the same database, so the answer is what was written
    // and not what the host remembers.
    QSet<QString> stored() { return kxtest::await(kx::VipReminderStore(db).shownKeys()); }

    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::VipReminderHostState> host;

private:
    QTemporaryDir m_tmp;
};

TEST_F(VipReminderStateTest, ReminderThatIsNotDueIsNeitherShownNorRecorded) {
    const struct {
        const char* name;
        kx::SignedIn session;
    } cases[] = {
        {"no banner", withReminder(VipReminderStage::d3, QStringLiteral("k-banner"), false)},
        {"no stage", withReminder(std::nullopt, QStringLiteral("k-stage"))},
        {"empty key", withReminder(VipReminderStage::d3, QString())},
        {"no key", withReminder(VipReminderStage::d3, std::nullopt)},
    };
    // The database is shared by the four passes, so the single check after the loop covers them
    // together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.session);
        // An empty key is still a value and is reported as handled; only an absent key leaves
        // lastKeyHandled without one.
        if (const std::optional<QString>& key = c.session.vip.reminder.key)
            ASSERT_TRUE(handled(*key));
        else
            EXPECT_FALSE(host->lastKeyHandled()) << "a reminder without key is not even asked about";
        EXPECT_FALSE(host->shown());
        EXPECT_EQ(host->title(), "");
    }
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(VipReminderStateTest, EachKeyShowsOnceAndSignOutHides) {
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    start(withReminder(VipReminderStage::d3, QStringLiteral("k1")));
    ASSERT_TRUE(kxtest::runUntil([&] { return host->shown(); }));
    // With the key on disk before the reminder is visible, an app that stops while it is open will
    // not show it again at the next start.
    EXPECT_TRUE(stored().contains("k1")) << "recorded before it shows";
    EXPECT_EQ(host->title(), "VIP còn 2 ngày");
    EXPECT_EQ(host->expiryLine(), "Hết hạn lúc 08:05, 03/04/2026");
    EXPECT_FALSE(host->expired());

    // Closed, a refresh with the same key changes nothing.
    host->close();
    EXPECT_FALSE(host->shown());
    // The day count drops from 2 to 1 while the key stays the same, which shows that the key
    // decides and not the content.
    setSession(withReminder(VipReminderStage::d3, QStringLiteral("k1"), true, 1));
    // lastKeyHandled already holds k1, so there is nothing new to wait for; the host gets 50 ms in
    // which it could wrongly show.
    kxtest::runFor(50);
    EXPECT_FALSE(host->shown());

    // A new key shows, with the days it came with.
    setSession(withReminder(VipReminderStage::d1, QStringLiteral("k2"), true, 1));
    ASSERT_TRUE(kxtest::runUntil([&] { return host->shown(); }));
    EXPECT_EQ(host->title(), "VIP còn 1 ngày");
    EXPECT_EQ(stored(), (QSet<QString>{"k1", "k2"}));

    // Signing out hides it; signing in again within the run does not bring it back.
    setSession(kx::SignedOut{});
    ASSERT_TRUE(kxtest::runUntil([&] { return !host->shown(); }));
    setSession(withReminder(VipReminderStage::d1, QStringLiteral("k2"), true, 1));
    kxtest::runFor(50);
    EXPECT_FALSE(host->shown());

    // Nor does a fresh start on the same device.
    start(withReminder(VipReminderStage::d1, QStringLiteral("k2"), true, 1));
    ASSERT_TRUE(handled("k2"));
    EXPECT_FALSE(host->shown());
}

// A key must not be used up by a check that failed. The test starts on a closed database, then
// moves to a working one and expects the same key to show.
TEST_F(VipReminderStateTest, FailingStoreShowsNothingAndTheNextChangeTriesAgain) {
    std::shared_ptr<kx::AppDatabase> broken = openDatabase(QStringLiteral("broken"));
    // The database is opened completely and then closed, so reads on it throw, as the check
    // further down confirms.
    kxtest::await(broken->opened());
    broken->close();
    std::shared_ptr<kx::AppDatabase> storeDb = broken;
    start(withReminder(VipReminderStage::d3, QStringLiteral("k1")), true,
          {kx::vipReminderStoreProvider.overrideWith(
              [&storeDb](kx::Ref&) { return std::make_shared<kx::VipReminderStore>(storeDb); })});
    // The host's read was asked for first: once this one has failed, so has the host's.
    EXPECT_ANY_THROW(kxtest::await(broken->getValue(QStringLiteral("any"))));
    kxtest::runFor(20);
    EXPECT_FALSE(host->shown());
    EXPECT_FALSE(host->lastKeyHandled()) << "a failed check leaves the key to try again";

    // The provider's builder holds storeDb by reference. Swapping it changes nothing until the
    // provider is invalidated; then the next read builds a store on the working database.
    storeDb = db;
    container->invalidate(kx::vipReminderStoreProvider);
    // The key is k1 again, now with 3 days left instead of 2, so the session differs and the host
    // is asked once more.
    setSession(withReminder(VipReminderStage::d3, QStringLiteral("k1"), true, 3));
    ASSERT_TRUE(kxtest::runUntil([&] { return host->shown(); }));
    EXPECT_EQ(host->title(), "VIP còn 3 ngày");
}

// With payments open, the message depends on whether VIP has ended, and the hint names the next
// stage: d7 points to 3 days before the end, d3 to 1 day, while d1 and expired have none. With
// payments closed, both stages tried give the web notice, a button that only acknowledges, and no
// hint.
TEST_F(VipReminderStateTest, WhatTheOverlayOffers) {
    const struct {
        bool payments;
        VipReminderStage stage;
        QString message;
        QString primary;
        QString hint;
    } cases[] = {
        {true, VipReminderStage::d7, kRenewNow, "Gia hạn", "Nhắc lần sau: 3 ngày trước khi hết hạn"},
        {true, VipReminderStage::d3, kRenewNow, "Gia hạn", "Nhắc lần sau: 1 ngày trước khi hết hạn"},
        {true, VipReminderStage::d1, kRenewNow, "Gia hạn", ""},
        {true, VipReminderStage::expired, kExpiredNow, "Gia hạn", ""},
        {false, VipReminderStage::d7, kNoticeWebOnly, "Đã hiểu", ""},
        {false, VipReminderStage::expired, kNoticeWebOnly, "Đã hiểu", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "payments " << c.payments << ", stage " << int(c.stage));
        // The rows use k1 to k6 because the database outlives each pass; a repeated key would stay
        // hidden and the wait below would fail.
        start(withReminder(c.stage, QStringLiteral("k%1").arg(++n)), c.payments);
        ASSERT_TRUE(kxtest::runUntil([&] { return host->shown(); }));
        EXPECT_EQ(host->paymentsOpen(), c.payments);
        EXPECT_EQ(host->message(), c.message);
        EXPECT_EQ(host->primaryText(), c.primary);
        EXPECT_EQ(host->hint(), c.hint);
        EXPECT_EQ(host->expired(), c.stage == VipReminderStage::expired);
    }
}

// The host in a window around the router's view, against the stand-in service, whose
// hook moves the sample user's VIP end.
class VipReminderViewTest : public kxtest::VipPagesTest {
protected:
    // Call it before open() to have the first session carry the new VIP end. With a window already
    // open, refreshVip() must follow, or the session keeps the old one.
    void moveVip(const QByteArray& body) {
        ASSERT_EQ(kxtest::callDevService(*service, "POST", "/__account/vip", body).first, 200);
    }
    // The frame file beside this test puts the host around the router's view. Starting on the
    // payment history page gives the tests a location that closing the reminder must leave
    // unchanged.
    void open(kx::DeviceKind kind, QSize size) {
        start(kind, size, {}, kxtest::besideTest(__FILE__, "VipReminderFrame.qml"));
        router().go(QStringLiteral("/lich-su-thanh-toan"));
    }
    // The host belongs to the QML scene and is reached through an item's property. It is null
    // until that item exists, so a wait right after opening has to test for it.
    kx::VipReminderHostState* host() const {
        QQuickItem* item = fixture->find("vip-reminder-host");
        return item ? qobject_cast<kx::VipReminderHostState*>(item->property("reminder").value<QObject*>()) : nullptr;
    }
    // The key the service gives the sample user's reminder now.
    QString serviceKey() {
        // Asks the service through a repository of its own, so the key is known before a window
        // opens and cannot come from the session under test.
        const kx::VipStatus status = kxtest::await(kx::VipRepository(api).status()).status;
        return status.reminder.key.value_or(QString());
    }
    // Settles the window once the panel appears, so that its size and place are measured at rest.
    // Returns null when it never appears, which callers assert on.
    QQuickItem* waitPanel(const QString& name) {
        QQuickItem* panel = waitShown(name);
        if (panel)
            fixture->settle();
        return panel;
    }
    // The marker text makes a comparison with a hidden item fail readably instead of going through
    // a null pointer.
    QString textOf(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<hidden>");
    }
    void refreshVip() {
        kxtest::await(container().notifier(kx::sessionControllerProvider).refreshVip());
    }
};

// Walks one device through three steps: the d3 card shows and is put off, a new window stays quiet
// for the same key, and a new stage with its own key shows again.
TEST_F(VipReminderViewTest, DesktopCardOncePerDeviceThenANewKey) {
    moveVip(R"({"daysLeft": 2})");
    const QString key = serviceKey();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    QQuickItem* card = waitPanel("vip-reminder-card");
    ASSERT_TRUE(card);
    EXPECT_TRUE(kxtest::await(kx::VipReminderStore(db).shownKeys()).contains(key));
    EXPECT_EQ(card->width(), 520);
    EXPECT_EQ(kxtest::accessibleName(card), "VIP còn 2 ngày");
    EXPECT_EQ(textOf("vip-reminder-title"), "VIP còn 2 ngày");
    EXPECT_TRUE(textOf("vip-reminder-expiry").startsWith("Hết hạn lúc "));
    EXPECT_EQ(textOf("vip-reminder-hint"), "Nhắc lần sau: 1 ngày trước khi hết hạn");
    // An item can hold the active focus only in an active window, so the window is activated
    // before the focus is checked.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    EXPECT_TRUE(kxtest::runUntil([&] { return shown("vip-reminder-primary")->hasActiveFocus(); }))
        << "the primary button takes the focus";
    fixture->grab("vip_reminder_desktop_d3.png");

    click("vip-reminder-later");
    ASSERT_TRUE(kxtest::runUntil([&] { return !host()->shown(); }));
    EXPECT_EQ(router().location(), "/lich-su-thanh-toan");

    // A new root view on the same device: the key was shown already.
    fixture.reset();
    // The view and its scope are dropped but db is kept, which is what makes the next open() the
    // same device.
    scope.reset();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    // Only when the host reports this key as handled does a hidden overlay mean that the reminder
    // was turned down.
    ASSERT_TRUE(kxtest::runUntil([&] { return host() && host()->lastKeyHandled() == key; }));
    EXPECT_FALSE(host()->shown());
    EXPECT_FALSE(shown("vip-reminder-overlay"));

    // The service moves on to the next stage under a new key: it shows.
    moveVip(R"({"daysLeft": 1})");
    refreshVip();
    ASSERT_TRUE(waitPanel("vip-reminder-card"));
    EXPECT_EQ(textOf("vip-reminder-title"), "VIP còn 1 ngày");
    EXPECT_EQ(shown("vip-reminder-hint"), nullptr);
}

// The card is modal: Tab never leaves it, the page behind is out of the readers' tree
// while it shows, and Escape closes it as "Để sau" does.
TEST_F(VipReminderViewTest, DesktopCardKeepsTheFocusHidesThePageAndClosesOnEscape) {
    moveVip(R"({"daysLeft": 2})");
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitPanel("vip-reminder-card"));
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("vip-reminder-primary")->hasActiveFocus(); }));
    QQuickItem* overlay = shown("vip-reminder-overlay");
    // Tab is tried forwards and backwards, three presses each, since focus could be held at one
    // end of the card and slip out at the other.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&fixture->view(), Qt::Key_Tab, modifiers);
            QQuickItem* focused = fixture->view().activeFocusItem();
            EXPECT_TRUE(focused && overlay->isAncestorOf(focused))
                << (focused ? focused->objectName().toStdString() : "nothing");
        }
    }
    EXPECT_FALSE(fixture->find("router-view")->isVisible());

    QTest::keyClick(&fixture->view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return !host()->shown(); }));
    EXPECT_TRUE(fixture->find("router-view")->isVisible());
    EXPECT_EQ(router().location(), "/lich-su-thanh-toan");
}

TEST_F(VipReminderViewTest, DesktopRenewOpensThePurchasePage) {
    // An end three days in the past puts the user in the expired stage, the one with the
    // locked-downloads message and no hint.
    moveVip(R"({"daysLeft": -3})");
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitPanel("vip-reminder-card"));
    EXPECT_EQ(textOf("vip-reminder-title"), "VIP đã hết hạn");
    EXPECT_TRUE(textOf("vip-reminder-expiry").startsWith("Đã hết hạn lúc "));
    EXPECT_EQ(textOf("vip-reminder-message"), kExpiredNow);
    EXPECT_EQ(shown("vip-reminder-hint"), nullptr);
    fixture->grab("vip_reminder_desktop_expired.png");

    click("vip-reminder-primary");
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/mua-vip"; }));
    EXPECT_FALSE(host()->shown());
}

TEST_F(VipReminderViewTest, PhoneSheetClosesOnTheScrim) {
    moveVip(R"({"daysLeft": 2})");
    open(kx::DeviceKind::phone, QSize(390, 844));
    QQuickItem* sheet = waitPanel("vip-reminder-sheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 390);
    // Maps the sheet's lower edge into the window and allows half a pixel for fractional layout.
    EXPECT_NEAR(sheet->mapToScene(QPointF(0, sheet->height())).y(), 844, 0.5) << "at the window's foot";
    EXPECT_TRUE(shown("vip-reminder-handle"));
    EXPECT_TRUE(shown("vip-reminder-later"));
    fixture->grab("vip_reminder_phone_d3.png");

    kxtest::waitForLayout(&fixture->view());
    // Aims at the middle of the 390 wide window, 60 from the top, which lies above the sheet and
    // so on the scrim.
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, Qt::NoModifier, QPoint(195, 60));
    ASSERT_TRUE(kxtest::runUntil([&] { return !host()->shown(); }));
    EXPECT_EQ(router().location(), "/lich-su-thanh-toan");
}

TEST_F(VipReminderViewTest, PhoneWithPaymentsClosedOnlyAcknowledges) {
    // Set before open(), so that the window starts with purchase already closed.
    payments = false;
    moveVip(R"({"daysLeft": -3})");
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitPanel("vip-reminder-sheet"));
    EXPECT_EQ(textOf("vip-reminder-title"), "VIP đã hết hạn");
    EXPECT_EQ(textOf("vip-reminder-message"), kNoticeWebOnly);
    EXPECT_EQ(kxtest::accessibleName(shown("vip-reminder-primary")), "Đã hiểu");
    EXPECT_EQ(shown("vip-reminder-later"), nullptr);
    EXPECT_EQ(shown("vip-reminder-hint"), nullptr);
    fixture->grab("vip_reminder_phone_expired.png");

    click("vip-reminder-primary");
    ASSERT_TRUE(kxtest::runUntil([&] { return !host()->shown(); }));
    // The same button that leads to the purchase page when payments are open goes nowhere here; it
    // only closes the sheet.
    EXPECT_EQ(router().location(), "/lich-su-thanh-toan");
}

}  // namespace

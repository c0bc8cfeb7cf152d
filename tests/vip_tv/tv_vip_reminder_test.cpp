// The TV VIP reminder over a TV screen, against the stand-in service (whose sample user has
// 5 days of VIP left, hence a d7 reminder) on the fake payment clock: the dialog setting,
// the once-per-device key, the plans and their order, payment and the close after it,
// the keys that close, failing plans, purchase switched off, and the focus of the screen
// below.
#include "../vip_pages/vip_pages_fixture.h"
#include "data/repositories/vip_repository.h"
#include "services/settings/app_settings.h"
#include "features/vip/tv/tv_vip_reminder_dialog_state.h"
#include "features/vip/tv/tv_vip_reminder_host_state.h"
#include "reader_tree.h"

#include <QAccessible>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

// Starts the app on a TV with a small test screen whose control tv-below holds the focus, and lets
// the reminder dialog open over it. Whether it opens depends on the service's reminder, the dialog
// setting and the keys recorded in the database, so tests prepare those before calling open().
// Afterwards they work through keys and tick(), and read the dialog's state object, the requests
// sent and where the focus is. Closing the dialog has to hand the focus back to tv-below.
class TvVipReminderTest : public kxtest::VipPagesTest {
protected:
    void open() {
        start(kx::DeviceKind::tv, QSize(1280, 720), {}, kxtest::besideTest(__FILE__, "TvReminderTestFrame.qml"));
        service->clearLog();
    }
    // Starts again on the same database, as the next start of the app would.
    void restart() {
        // Only the view and the scope go; the database stays, and with it the setting and the
        // recorded keys.
        fixture.reset();
        scope.reset();
        open();
    }
    // Starts again on a device that has shown nothing yet.
    void openOnAFreshDevice() {
        fixture.reset();
        scope.reset();
        // A new folder means a database without recorded keys. Without it a second pass in the
        // same test would show no dialog, because the first has already recorded the reminder.
        freshDevice = std::make_unique<QTemporaryDir>();
        kx::DatabaseFolders folders;
        folders.support = freshDevice->filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
        open();
    }
    std::unique_ptr<QTemporaryDir> freshDevice;
    // Null whenever the dialog is not on screen, which is how the tests detect that it has closed.
    kx::TvVipReminderDialogState* dialog() const {
        QQuickItem* item = shown("tv-vip-reminder-dialog");
        return item ? qobject_cast<kx::TvVipReminderDialogState*>(item->property("dialogState").value<QObject*>()) : nullptr;
    }
    bool dialogShows(int timeoutMs = 10000) {
        return kxtest::runUntil([&] { return dialog() != nullptr; }, timeoutMs);
    }
    bool focused(const QString& name) {
        return kxtest::runUntil([&] {
            QQuickItem* item = shown(name);
            return item && item->hasActiveFocus();
        });
    }
    // The key of the reminder the service sends now.
    QString serviceKey() { return kxtest::await(repository->me()).vip.reminder.key.value_or(QString()); }
    // Read through a separate store on the same database, so it sees what the app has really
    // saved.
    QSet<QString> recordedKeys() { return kxtest::await(kx::VipReminderStore(db).shownKeys()); }
    void setDialogSetting(bool on) {
        kxtest::await(kx::AppSettingsStore(db).write(kx::SettingKeys::vipReminderDialog, on));
    }
    void key(int key) {
        kxtest::pressKey(&fixture->view(), key);
        kxtest::runFor(20);
    }
    // One entry per creation request, so the list shows both how many orders were made and for
    // which plans.
    QList<int> createdMonths() const {
        QList<int> months;
        for (const devservice::DevRequest& request : sentTo("/payments/create"))
            months << request.jsonBody().value("months").toInt();
        return months;
    }
};

TEST_F(TvVipReminderTest, SettingOffShowsNothingAndKeepsTheKeyForALaterStart) {
    const QString reminderKey = serviceKey();
    ASSERT_FALSE(reminderKey.isEmpty());
    setDialogSetting(false);
    open();
    // Focus on the screen below proves the app is up; otherwise a missing dialog might just mean a
    // slow start.
    ASSERT_TRUE(focused("tv-below"));
    // Waiting for something that must not appear uses up the whole timeout, hence 1.5 s instead of
    // the usual 10.
    EXPECT_FALSE(dialogShows(1500));
    EXPECT_FALSE(recordedKeys().contains(reminderKey)) << "a reminder never shown is not recorded";

    // Switched on again: the next start shows the same reminder.
    setDialogSetting(true);
    restart();
    ASSERT_TRUE(dialogShows());
    EXPECT_TRUE(recordedKeys().contains(reminderKey));
}

TEST_F(TvVipReminderTest, KeyShownOnAnotherLayoutOfThisDeviceIsNotShownAgain) {
    kxtest::await(kx::VipReminderStore(db).markShown(serviceKey()));
    open();
    ASSERT_TRUE(focused("tv-below"));
    EXPECT_FALSE(dialogShows(1500));
}

TEST_F(TvVipReminderTest, DueReminderOrdersTheInitialPlanThenClosesThreeSecondsAfterPayment) {
    const QString reminderKey = serviceKey();
    open();
    ASSERT_TRUE(dialogShows());
    EXPECT_TRUE(recordedKeys().contains(reminderKey)) << "recorded before it is seen";
    ASSERT_TRUE(focused("tv-reminder-plan-6")) << "the plan the service proposes";
    EXPECT_EQ(dialog()->title(), "VIP còn 5 ngày");
    EXPECT_TRUE(waitText(dialog()->body()));
    EXPECT_TRUE(dialog()->body().startsWith("Hết hạn lúc ")) << dialog()->body().toStdString();
    EXPECT_EQ(dialog()->statusText(), "TV tự cập nhật VIP khi thanh toán xong, không cần bấm gì thêm");

    // The screen below takes no focus while the dialog shows, not even what appears late.
    fixture->root()->setProperty("late", true);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-below-late") != nullptr; }));
    kxtest::runFor(100);
    EXPECT_TRUE(focused("tv-reminder-plan-6"));

    // 600 ms and then 100 ms make up the 700 ms rest; the focus the dialog set by itself counts,
    // with no key pressed.
    tick(600ms);
    EXPECT_EQ(calls("/payments/create"), 0) << "nothing is ordered before the focus rests 700 ms";
    tick(100ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return dialog()->phase() == "waiting"; }));
    EXPECT_EQ(createdMonths(), QList<int>({6}));
    EXPECT_FALSE(dialog()->qrData().isEmpty());
    EXPECT_EQ(dialog()->price(), kx::formatVnd(149000));
    EXPECT_EQ(dialog()->qrLabel(), "Mã QR thanh toán " + kx::formatVnd(149000));
    EXPECT_EQ(shown("tv-reminder-later")->property("semanticsLabel").toString(), "Để sau");
    kxtest::runFor(100);
    fixture->grab("tv_vip_reminder_payments.png");

    // The clock moves inside the condition, so each check is another poll interval until a status
    // request has gone out.
    ASSERT_TRUE(kxtest::runUntil([&] {
        tick(3s);
        return !sentTo("/payments/status").isEmpty();
    }));
    // The order's code is taken from the poll's own query, so the payment goes to exactly the
    // order the dialog is watching.
    ASSERT_EQ(payAtBank(sentTo("/payments/status").last().query.queryItemValue("orderCode")), 200);
    // Steps of 1 s, shorter than the 3 s the paid dialog stays open, so the paid phase cannot be
    // stepped over. The null check covers a dialog that is not there.
    ASSERT_TRUE(kxtest::runUntil([&] {
        tick(1s);
        return dialog() && dialog()->phase() == "paid";
    }));
    EXPECT_EQ(dialog()->laterLabel(), "Đóng");
    EXPECT_EQ(dialog()->statusText(), "Đã thanh toán, VIP đã được cập nhật");
    EXPECT_TRUE(focused("tv-reminder-later")) << "once paid, the close button has the focus";
    fixture->grab("tv_vip_reminder_paid.png");

    // 2 s and then 1 s bracket the close, which comes 3 s after the payment was noticed.
    tick(2s);
    EXPECT_TRUE(dialog()) << "still there 2 s after payment";
    tick(1s);
    EXPECT_TRUE(kxtest::runUntil([&] { return dialog() == nullptr; }));
    EXPECT_TRUE(focused("tv-below")) << "the screen below gets its focus back";
}

TEST_F(TvVipReminderTest, BackKeysCloseTheDialogOtherKeysMoveTheFocus) {
    for (const int closing : {int(Qt::Key_Escape), int(Qt::Key_Back)}) {
        SCOPED_TRACE(closing);
        // The previous pass recorded the reminder's key, so each closing key needs a device that
        // has not shown it.
        openOnAFreshDevice();
        ASSERT_TRUE(dialogShows());
        ASSERT_TRUE(focused("tv-reminder-plan-6"));
        fixture->settle();  // the rows laid out, as a person sees them before pressing
        key(Qt::Key_Down);
        EXPECT_TRUE(focused("tv-reminder-plan-12"));
        // Below the last plan, out of the plans' own scope: "Để sau".
        key(Qt::Key_Down);
        EXPECT_TRUE(focused("tv-reminder-later"));
        key(Qt::Key_Up);
        EXPECT_TRUE(focused("tv-reminder-plan-12"));
        EXPECT_TRUE(dialog());
        key(closing);
        EXPECT_TRUE(kxtest::runUntil([&] { return dialog() == nullptr; }));
        EXPECT_TRUE(focused("tv-below"));
        fixture.reset();
        scope.reset();
    }
}

TEST_F(TvVipReminderTest, PlansArriveUnsortedAndAreListedByMonths) {
    // The plans are deliberately out of order, 12, 1, 6, and the answer names no reminder plan to
    // start on.
    QJsonObject answer{{"isVip", true},
                       {"daysLeft", 5},
                       {"plans", QJsonArray{QJsonObject{{"months", 12}, {"amount", 539000}},
                                            QJsonObject{{"months", 1}, {"amount", 59000}},
                                            QJsonObject{{"months", 6}, {"amount", 299000}}}}};
    service->script("GET", "/api/v1/vip/status", DevReply::json(answer), 1);
    open();
    ASSERT_TRUE(dialogShows());
    ASSERT_TRUE(focused("tv-reminder-plan-1")) << "no plan is proposed: one month first";
    fixture->settle();
    // Heights are taken in scene coordinates, since positions inside different parents could not
    // be compared.
    const qreal one = shown("tv-reminder-plan-1")->mapToScene({0, 0}).y();
    const qreal six = shown("tv-reminder-plan-6")->mapToScene({0, 0}).y();
    const qreal twelve = shown("tv-reminder-plan-12")->mapToScene({0, 0}).y();
    EXPECT_LT(one, six);
    EXPECT_LT(six, twelve);
    // The price follows the focused plan, here one month at 59000.
    EXPECT_EQ(dialog()->price(), kx::formatVnd(59000));
}

TEST_F(TvVipReminderTest, FailingPlansOfferRetryWhichLoadsThem) {
    // Scripted for a single answer, so the retry gets the service's normal plans.
    service->script("GET", "/api/v1/vip/status", DevReply::error(500, "INTERNAL", "Máy chủ đang bảo trì"), 1);
    open();
    ASSERT_TRUE(dialogShows());
    EXPECT_TRUE(waitText("Không tải được các gói gia hạn."));
    ASSERT_TRUE(focused("tv-reminder-plans-retry"));
    EXPECT_EQ(shown("tv-reminder-plans-retry")->property("label").toString(), "Thử lại");
    key(Qt::Key_Return);
    // The focus moves from the retry button, which is no longer needed, to the proposed plan.
    EXPECT_TRUE(focused("tv-reminder-plan-6"));
    EXPECT_GE(calls("/vip/status"), 1);
}

TEST_F(TvVipReminderTest, PaymentsOffOffersOnlyTheAcknowledgement) {
    // Set before open(), so the app starts with purchase already switched off.
    payments = false;
    open();
    ASSERT_TRUE(dialogShows());
    ASSERT_TRUE(focused("tv-reminder-later"));
    EXPECT_EQ(shown("tv-reminder-later")->property("semanticsLabel").toString(), "Đã hiểu");
    EXPECT_TRUE(waitText("Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA, TV tự cập nhật khi mở lại app."));
    EXPECT_FALSE(shown("tv-reminder-plans-loading"));
    EXPECT_FALSE(shown("tv-reminder-qr"));
    fixture->grab("tv_vip_reminder_payments_off.png");
    // Well beyond the 700 ms rest after which a focused plan would have been ordered.
    tick(2s);
    EXPECT_EQ(calls("/payments/create"), 0);
    key(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return dialog() == nullptr; }));
    EXPECT_TRUE(focused("tv-below"));
}

TEST_F(TvVipReminderTest, SignOutHidesTheDialog) {
    open();
    ASSERT_TRUE(dialogShows());
    // Signs out through the app's own session controller; no key is sent to the dialog, so it has
    // to react to the session ending.
    kxtest::await(container().notifier(kx::sessionControllerProvider).logout());
    EXPECT_TRUE(kxtest::runUntil([&] { return dialog() == nullptr; }));
}

// As a screen reader finds the reminder (accessibility on, as with a reader running), with
// the plans and with purchase switched off: one dialog, named by its title and modal, over
// the controls it holds; Tab goes round them without leaving; Escape gives the focus back
// to the screen below.
TEST_F(TvVipReminderTest, ReadAsOneModalDialogNamedByItsTitle) {
    struct Case {
        bool payments;
        const char* first;
    };
    // With purchase off there are no plans, so the first control to get the focus is the one that
    // closes the dialog.
    for (const Case& c : {Case{true, "tv-reminder-plan-6"}, Case{false, "tv-reminder-later"}}) {
        SCOPED_TRACE(c.payments);
        payments = c.payments;
        openOnAFreshDevice();
        ASSERT_TRUE(dialogShows());
        ASSERT_TRUE(focused(c.first));
        fixture->settle();
        // (The offscreen platform has no reader: the controls hear of one now.)
        QAccessible::setActive(true);
        // The search starts at the window, as a reader's would, so a second dialog node anywhere
        // below it would be counted.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&fixture->view());
        const QList<QAccessibleInterface*> dialogs = kxtest::readableWithRole(view, QAccessible::Dialog);
        ASSERT_EQ(dialogs.size(), 1);
        QAccessibleInterface* dialogNode = dialogs.first();
        EXPECT_EQ(dialogNode->text(QAccessible::Name), QStringLiteral("VIP còn 5 ngày"));
        EXPECT_TRUE(dialogNode->state().modal);
        for (const char* name : {c.first, "tv-reminder-later"}) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(shown(name));
            ASSERT_NE(node, nullptr) << name;
            // Climbs the accessible parents until it meets the dialog or runs out. Ending on null
            // means the control is read as lying outside.
            while (node && node != dialogNode)
                node = node->parent();
            EXPECT_EQ(node, dialogNode) << name << " lies outside the dialog";
        }
        QQuickItem* panel = shown("tv-reminder-panel");
        // Four steps forward and four back. With purchase on, the dialog holds several controls;
        // with it off, the focus still has to stay inside the panel.
        for (int step = 0; step < 8; ++step) {
            key(step < 4 ? Qt::Key_Tab : Qt::Key_Backtab);
            QQuickItem* focus = fixture->view().activeFocusItem();
            ASSERT_TRUE(focus && panel->isAncestorOf(focus)) << "Tab left the dialog at step " << step;
        }
        key(Qt::Key_Escape);
        EXPECT_TRUE(kxtest::runUntil([&] { return dialog() == nullptr; }));
        EXPECT_TRUE(focused("tv-below"));
        // The setting belongs to the whole process, so it is switched off before the next pass
        // builds its view.
        QAccessible::setActive(false);
        fixture.reset();
        scope.reset();
    }
}

}  // namespace

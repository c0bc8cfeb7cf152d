// The payment page of one order on phone and desktop: the QR code with its falling
// countdown and the 3 s status checks, expiry and the last check, payment, a missing
// order, an order of an earlier run and "Tạo lại mã", the gateway button, saving the QR
// image, and copying the order code and the transfer text by tap and key, and what a
// reader hears of the rows.
#include "reader_tree.h"
#include "vip_pages_fixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

namespace {

using namespace std::chrono_literals;
using kxtest::await;
using devservice::DevReply;

// Opens the payment page of a single order and moves it through its life by hand. A test usually
// makes the order at the service, opens its path and waits for a phase; tick() then advances the
// fake clock that the countdown and the status checks run on, and payAtBank() settles the order
// from outside. The page notices a payment at its next check, so a tick of 3 s follows. open()
// hands the preset pending payment to the app, which means the order has to be made before open()
// is called.
class PaymentPageTest : public kxtest::VipPagesTest {
protected:
    void open(const QString& location, kx::DeviceKind kind = kx::DeviceKind::phone, QSize size = QSize(390, 844),
              std::vector<kx::Override> more = {}) {
        // The factory below captures this copy, not the fixture's member, so making another order
        // later does not change what the running app was given.
        const std::optional<kx::PendingPayment> pending = preset;
        more.push_back(kx::pendingPaymentProvider.overrideWith([pending] { return std::make_unique<kxtest::PresetPending>(pending); }));
        start(kind, size, std::move(more));
        router().go("/");
        router().push(location);
        ASSERT_TRUE(kxtest::runUntil([&] { return paymentState() != nullptr; }));
        tick(0ms);
        // Any phase but "loading" ends the wait, "error" included, because the test without an
        // order needs that one. Tests name the phase they expect right afterwards with phaseIs().
        ASSERT_TRUE(kxtest::runUntil([&] { return paymentState()->phase() != "loading"; }));
        // The status request made while opening is dropped here, so counts start with the periodic
        // checks.
        service->clearLog();
    }
    // Waits up to 10000 ms for the phase and returns false on a timeout. The null check matters
    // because the state can be gone while the page is changing.
    bool phaseIs(const QString& phase) {
        return kxtest::runUntil([&] { return paymentState() && paymentState()->phase() == phase; }, 10000);
    }
    // Returns the value of the first row with this label and an empty string when there is none.
    // Comparing with "" is thus how a test checks that a row has disappeared.
    QString rowValue(const QString& label) {
        for (const QVariant& row : paymentState()->rows()) {
            if (row.value<kx::VipInfoRowView>().label == label)
                return row.value<kx::VipInfoRowView>().value;
        }
        return {};
    }
};

TEST_F(PaymentPageTest, WaitingShowsTheQrCountsDownChecksEvery3sThenExpiresAndCloses) {
    const kx::PaymentCreateResult created = order(true, 20s);
    open(kx::paymentPath(created.orderCode, false));
    ASSERT_TRUE(phaseIs("waiting"));
    QQuickItem* qr = waitShown("payment-qr");
    ASSERT_TRUE(qr);
    // The item must encode the payload exactly as the service returned it, and a module count
    // above zero shows that a code really came out of it.
    EXPECT_EQ(qr->property("text").toString(), *created.qrCode);
    EXPECT_GT(qr->property("modules").toInt(), 0);
    EXPECT_EQ(rowValue("Mã hết hạn sau"), "00:20");
    EXPECT_TRUE(textShown("Đang chờ thanh toán. VIP tự bật sau vài giây."));
    EXPECT_TRUE(shown("payment-purpose")) << "the devservice payload carries the purpose";
    fixture->grab("payment_phone_waiting.png");

    // Ten ticks: the countdown falls, a check every 3 s, the QR item stays the same one.
    for (int second = 1; second <= 10; ++second)
        tick(1s);
    // Ten of the 20 seconds have passed, one tick each.
    EXPECT_EQ(rowValue("Mã hết hạn sau"), "00:10");
    // Compares the pointers: a tick may change the countdown text but must not build the QR item
    // anew.
    EXPECT_EQ(shown("payment-qr"), qr);
    // The checks fall at 3, 6 and 9 seconds; the next would be due at 12.
    EXPECT_EQ(calls("/payments/status"), 3);

    // At expiry the placeholder and the last-check line; 30 s later the order closes.
    for (int second = 11; second <= 21; ++second)
        tick(1s);
    // The last tick was second 21, one past the order's life of 20 seconds.
    EXPECT_FALSE(shown("payment-qr"));
    EXPECT_EQ(paymentState()->placeholderText(), "Mã QR đã hết hạn.\nTạo lại mã để thanh toán tiếp.");
    EXPECT_TRUE(waitText("Mã đã hết hạn. Đang kiểm lại đơn lần cuối."));
    EXPECT_EQ(rowValue("Mã hết hạn sau"), "");
    EXPECT_TRUE(shown("payment-recreate"));
    fixture->grab("payment_phone_expired.png");
    // Runs from second 22 to second 53, which is 32 ticks. The order closes 30 s after its expiry
    // at 20, so at 50, and the remaining 3 seconds leave room for one more check interval.
    for (int second = 22; second <= 33 + 20; ++second)
        tick(1s);
    ASSERT_TRUE(phaseIs("closed"));
    EXPECT_EQ(rowValue("Trạng thái"), "Đã hết hạn");
}

TEST_F(PaymentPageTest, PaidShowsTheNewVipAndDoneHandsBackPaid) {
    const kx::PaymentCreateResult created = order();
    open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(phaseIs("waiting"));
    // The window is 1280 wide, so this holds only if the page limits its content to a column of
    // 480.
    EXPECT_LE(shown("payment-header")->width(), 480);
    fixture->grab("payment_desktop_waiting.png");
    ASSERT_EQ(payAtBank(created.orderCode), 200);
    tick(3s);
    ASSERT_TRUE(phaseIs("paid"));
    ASSERT_TRUE(waitText("Đã lên VIP"));
    const kx::PaymentViewState& state = paymentState()->state();
    // Both optionals are checked before the expected date is read through them below.
    ASSERT_TRUE(state.vip && state.vip->expiresAt);
    // Label and value are joined into one string so that a right value under the wrong label fails
    // too.
    QStringList labels;
    for (const QVariant& row : paymentState()->paidRows())
        labels << row.value<kx::VipInfoRowView>().label + "=" + row.value<kx::VipInfoRowView>().value;
    // The expected date is formatted from the state's own expiry, because the day depends on when
    // the test runs.
    EXPECT_EQ(labels.first(), "VIP đến=" + kx::formatDateVi(*state.vip->expiresAt));
    EXPECT_TRUE(labels.contains("Linh thạch nhận=+20"));
    EXPECT_FALSE(container().read(kx::pendingPaymentProvider).has_value()) << "paid clears the pending payment";
    EXPECT_TRUE(shown("payment-open-shop"));
    // The path was built with false, and the button simply says it is done. The phone test below
    // passes true and gets the label about going on with the chosen film.
    EXPECT_EQ(shown("payment-done")->property("label").toString(), "Xong");
    fixture->grab("payment_desktop_paid.png");
    click("payment-done");
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/"; }));
}

TEST_F(PaymentPageTest, PaidOnPhoneFromATitleAndTheBackKeyRunsTheDoneAction) {
    shop = false;
    const kx::PaymentCreateResult created = order();
    open(kx::paymentPath(created.orderCode, true));
    ASSERT_TRUE(phaseIs("waiting"));
    ASSERT_EQ(payAtBank(created.orderCode), 200);
    tick(3s);
    ASSERT_TRUE(phaseIs("paid"));
    ASSERT_TRUE(waitShown("payment-done"));
    EXPECT_EQ(shown("payment-done")->property("label").toString(), "Xem tiếp phim đang chọn");
    EXPECT_FALSE(shown("payment-open-shop")) << "the shop is off";
    fixture->settle();
    fixture->grab("payment_phone_paid.png");
    // The key goes to the window, not to a button, so the page's own handling of it has to finish
    // the payment as the done button does.
    QTest::keyClick(&fixture->view(), Qt::Key_Escape);
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/"; }));
}

TEST_F(PaymentPageTest, WithoutAnOrderNotFoundLeadsToThePlans) {
    for (const auto& [kind, size, shot] : {std::tuple{kx::DeviceKind::phone, QSize(390, 844), "payment_phone_not_found.png"},
                                           std::tuple{kx::DeviceKind::desktop, QSize(1280, 800), "payment_desktop_not_found.png"}}) {
        fixture.reset();
        scope.reset();
        // The path names no order and this test makes none, so the page has nothing to fall back
        // on and must end in the error phase.
        open("/thanh-toan", kind, size);
        ASSERT_TRUE(phaseIs("error"));
        EXPECT_TRUE(waitText("Không tìm thấy đơn thanh toán"));
        EXPECT_TRUE(textShown("Đơn này không có hoặc thuộc tài khoản khác."));
        fixture->grab(shot);
        EXPECT_EQ(paymentState()->errorAction(), "Chọn gói VIP");
        // The action leads to the plans page, so the screen is not a dead end for someone who
        // followed an old path.
        paymentState()->runErrorAction();
        EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/mua-vip"; }));
    }
}

TEST_F(PaymentPageTest, AnOrderOfAnEarlierRunIsRecreatedInPlaceWhenTheServiceReusesIt) {
    // False leaves the order known to the service but without its QR payload on this device, as
    // after a restart of the app.
    const kx::PaymentCreateResult created = order(false);
    open(kx::paymentPath(created.orderCode, false));
    ASSERT_TRUE(phaseIs("waiting"));
    EXPECT_FALSE(shown("payment-qr"));
    EXPECT_EQ(paymentState()->placeholderText(),
              "Mã QR của đơn này không còn trên máy.\nBấm \"Tạo lại mã\" để hiện lại.");
    fixture->grab("payment_phone_no_qr.png");
    // Kept for the comparison at the end: the service returns the same order, so the page has to
    // fill in the code where it is instead of navigating.
    const QString location = router().location();
    click("payment-recreate");
    ASSERT_TRUE(kxtest::runUntil([&] { return calls("/payments/create") == 1; }));
    // The new request repeats the order's own length of 1 month; no plan is chosen on this page.
    EXPECT_EQ(lastTo("/payments/create").jsonBody(), QJsonObject({{"months", 1}}));
    tick(0ms);
    // The QR code is waited for in the state, since the answer to the create request arrives some
    // time after the request is counted.
    ASSERT_TRUE(kxtest::runUntil([&] { return paymentState() && paymentState()->showQr(); }));
    EXPECT_EQ(router().location(), location) << "the same order: no navigation";
    EXPECT_FALSE(paymentState()->recreating());
}

TEST_F(PaymentPageTest, WithoutACheckoutAddressTheGoldButtonIsDisabled) {
    // The last argument creates the order without a checkout address.
    const kx::PaymentCreateResult created = order(true, 120s, false);
    open(kx::paymentPath(created.orderCode, false));
    ASSERT_TRUE(phaseIs("waiting"));
    QQuickItem* openButton = waitShown("payment-open-checkout");
    ASSERT_TRUE(openButton);
    EXPECT_EQ(openButton->property("label").toString(), "Mở app ngân hàng");
    // The button stays in place but disabled when just this order lacks an address. In a build
    // without a gateway it is not shown at all, as a test below checks.
    EXPECT_FALSE(openButton->isEnabled());
}

TEST_F(PaymentPageTest, TheGoldButtonOpensTheCheckoutPageOfTheBuildsGateway) {
    const kx::PaymentCreateResult created = order();
    open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(phaseIs("waiting"));
    QQuickItem* openButton = waitShown("payment-open-checkout");
    ASSERT_TRUE(openButton);
    EXPECT_EQ(openButton->property("label").toString(), "Mở trang thanh toán");
    EXPECT_TRUE(openButton->isEnabled());
    click("payment-open-checkout");
    ASSERT_TRUE(kxtest::runUntil([&] { return !opened.isEmpty(); }));
    // Compares the whole list, so opening the address twice fails as well as opening a different
    // one.
    EXPECT_EQ(opened, QList<QUrl>({QUrl(*created.checkoutUrl)}));
    // A toast about a failed opening could come a little later, so the check for silence waits
    // first.
    kxtest::runFor(100);
    EXPECT_FALSE(snacks()->showing());
}

TEST_F(PaymentPageTest, ABuildWithoutAPaymentGatewayOffersNoCheckoutButton) {
    gatewayHosts.clear();
    const kx::PaymentCreateResult created = order();
    // Makes sure that the order does carry an address. The missing button is then due to the empty
    // host list and to nothing else.
    ASSERT_TRUE(created.checkoutUrl);
    for (const auto& [kind, size] : {std::pair{kx::DeviceKind::phone, QSize(390, 844)},
                                     std::pair{kx::DeviceKind::desktop, QSize(1280, 800)}}) {
        fixture.reset();
        scope.reset();
        open(kx::paymentPath(created.orderCode, false), kind, size);
        ASSERT_TRUE(phaseIs("waiting"));
        QQuickItem* save = waitShown("payment-save-qr");
        ASSERT_TRUE(save);
        fixture->settle();
        EXPECT_FALSE(shown("payment-open-checkout"));
        // The save button shares its row with the checkout button; without that one it must fill
        // the row instead of leaving a gap.
        EXPECT_EQ(save->width(), save->parentItem()->width()) << "the save button takes the row";
        EXPECT_FALSE(paymentState()->checkoutOffered());
        // Called directly, as there is no button to press. The state must neither open anything
        // nor complain with a toast.
        paymentState()->openCheckout();
        kxtest::runFor(100);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(snacks()->showing()) << snacks()->text().toStdString();
    }
    fixture->grab("payment_desktop_no_gateway.png");
}

// Side by side on a phone, both buttons read whole: the gold one takes the room its
// label needs from the other while the other's label still fits.
TEST_F(PaymentPageTest, PhoneButtonsReadTheirLabelsWhole) {
    for (const QSize size : {QSize(390, 844), QSize(360, 640)}) {
        SCOPED_TRACE(size.width());
        const kx::PaymentCreateResult created = order(true, 120s);
        open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::phone, size);
        ASSERT_TRUE(phaseIs("waiting"));
        for (const char* name : {"payment-save-qr", "payment-open-checkout"}) {
            QQuickItem* button = waitShown(name);
            ASSERT_TRUE(button) << name;
            QQuickItem* label = button->findChild<QQuickItem*>(QStringLiteral("kx-button-label"));
            ASSERT_TRUE(label) << name;
            // "truncated" is the property a QML Text sets when its text did not fit and was cut,
            // so this catches a shortened label without comparing pixels.
            EXPECT_FALSE(label->property("truncated").toBool())
                << name << ": " << label->property("text").toString().toStdString();
        }
        QQuickItem* save = shown("payment-save-qr");
        QQuickItem* open = shown("payment-open-checkout");
        // Both rectangles are mapped to scene coordinates, because positions relative to different
        // parents cannot be compared.
        const QRectF saveArea = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
        const QRectF openArea = open->mapRectToScene(QRectF(0, 0, open->width(), open->height()));
        EXPECT_EQ(saveArea.top(), openArea.top());
        EXPECT_LT(saveArea.right(), openArea.left());
        // On the 390 wide screen the right button must end at 371 or before, on the 360 wide one
        // at 341.
        EXPECT_LE(openArea.right(), size.width() - 19);
        fixture->grab(QStringLiteral("payment_phone_buttons_%1.png").arg(size.width()));
        // Released at the end of the pass, so the next size starts with a new window and a new
        // order.
        fixture.reset();
        scope.reset();
    }
}

// A keyboard reaches the copy buttons between the back button and the QR buttons, and
// Return and Space copy as a tap does; a reader hears each row and the waiting line once.
TEST_F(PaymentPageTest, OnAPhoneTheCopyButtonsAreTabStopsAndEachTextIsReadOnce) {
    const kx::PaymentCreateResult created = order(true, 900s);
    open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::phone, QSize(480, 844));
    ASSERT_TRUE(phaseIs("waiting"));
    ASSERT_TRUE(waitShown("payment-qr"));
    ASSERT_TRUE(waitShown("payment-purpose"));
    // Key focus is followed through an active window, so the window is activated before the first
    // Tab.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    fixture->settle();
    QQuickView& view = fixture->view();
    const auto focusName = [&] {
        QQuickItem* item = view.activeFocusItem();
        return item ? kxtest::accessibleName(item) : QString();
    };
    // From here on the name order means this string and hides the fixture's order() method, which
    // is why the order was created above.
    const QString order = "Mã đơn: " + created.orderCode;
    const QString purpose = "Nội dung: " + paymentState()->purpose();

    waitShown("kx-top-bar-back")->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached{focusName()};
    // Stops when the focus is back at the first name. The limit of 12 ends the walk even if the
    // focus never returns there.
    for (int step = 0; step < 12; ++step) {
        kxtest::pressKey(&view, Qt::Key_Tab);
        fixture->settle();
        if (focusName() == reached.first())
            break;
        reached << focusName();
    }
    const QStringList wanted{"Quay lại", order, purpose, "Lưu ảnh QR"};
    ASSERT_GE(reached.size(), wanted.size()) << reached.join(" | ").toStdString();
    // Only the first four stops are compared; what follows the save button is left open here.
    EXPECT_EQ(reached.mid(0, wanted.size()), wanted) << reached.join(" | ").toStdString();

    const struct {
        const char* button;
        int key;
        QString toast;
        QString copied;
    } presses[] = {
        {"vip-info-copy-order", Qt::Key_Return, "Đã chép mã đơn.", created.orderCode},
        {"vip-info-copy-purpose", Qt::Key_Space, "Đã chép nội dung chuyển khoản.",
         paymentState()->purpose()},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        // The old toast and the old clipboard text are removed first, so each pass can succeed
        // only through its own key press.
        snacks()->hideCurrent();
        QGuiApplication::clipboard()->clear();
        QQuickItem* button = shown(press.button);
        ASSERT_TRUE(button);
        button->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&view, press.key);
        ASSERT_TRUE(snackReads(press.toast));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), press.copied);
        // The focus must still be on the button after copying, so that a keyboard user can go on
        // from the same place.
        EXPECT_EQ(view.activeFocusItem(), button);
    }

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
    const QString waiting = paymentState()->waitingLine();
    ASSERT_FALSE(waiting.isEmpty());
    const QString countdown = "Mã hết hạn sau: " + rowValue("Mã hết hạn sau");
    // A row is to be read as one name, "label: value", exactly once. The bare labels and the bare
    // order code are expected 0 times; finding one would mean that a part of the row is read again
    // on its own.
    for (const auto& [name, times] : {std::pair{order, 1}, std::pair{purpose, 1}, std::pair{countdown, 1},
                                      std::pair{waiting, 1}, std::pair{QString("Mã đơn"), 0},
                                      std::pair{QString("Nội dung"), 0}, std::pair{QString("Mã hết hạn sau"), 0},
                                      std::pair{created.orderCode, 0}}) {
        EXPECT_EQ(kxtest::readableNamed(window, name).size(), times) << name.toStdString();
    }
}

TEST_F(PaymentPageTest, SavingTheQrWritesAReadableImageCancellingSaysNothing) {
    QTemporaryDir folder;
    const QString target = folder.filePath("qr.png");
    QStringList baseNames;
    bool cancel = false;
    // Takes the place of the app's saver. The base name is recorded before the cancel branch, so a
    // cancelled call is counted too, and the second half of the test waits for that count.
    const kx::QrImageSaver saver = [&](QString payload, QString baseName) -> QCoro::Task<kx::QrSaveOutcome> {
        baseNames << baseName;
        if (cancel)
            co_return kx::QrSaveOutcome::cancelled;
        // The file closes when this object is destroyed, which happens before the task completes,
        // so the image is whole by the time the page reports it as saved.
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(kx::renderQrPng(payload));
        co_return kx::QrSaveOutcome::saved;
    };
    const kx::PaymentCreateResult created = order();
    open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::phone, QSize(390, 844),
         {kx::qrImageSaverProvider.overrideWithValue(saver)});
    ASSERT_TRUE(phaseIs("waiting"));
    click("payment-save-qr");
    ASSERT_TRUE(snackReads("Đã lưu ảnh mã QR."));
    EXPECT_EQ(baseNames, QStringList({"korvanta-qr-" + created.orderCode}));
    // The toast floats above the two buttons at the bottom, leaving both to be pressed.
    {
        fixture->settle();
        QQuickItem* bar = shown("kx-snack-bar");
        ASSERT_TRUE(bar);
        for (const char* name : {"payment-save-qr", "payment-open-checkout"}) {
            QQuickItem* button = shown(name);
            ASSERT_TRUE(button) << name;
            const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            // Scene y grows downwards, so the toast's bottom edge must not be greater than the
            // button's top edge.
            EXPECT_LE(barRect.bottom(), buttonRect.top()) << name;
        }
        fixture->grab("payment_phone_saved_toast.png");
    }
    // Decoding needs an external tool. Where it is not installed this step is left out and the
    // rest of the test still counts.
    if (!QStandardPaths::findExecutable("zbarimg").isEmpty()) {
        QProcess zbar;
        // With --raw the tool prints the payload without the name of the code type in front, and
        // trimming removes the line end, so the output can be compared directly.
        zbar.start("zbarimg", {"--raw", "-q", target});
        ASSERT_TRUE(zbar.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), *created.qrCode);
    }

    snacks()->hideCurrent();
    cancel = true;
    click("payment-save-qr");
    // Waits for the second call and for the end of saving. Otherwise the check for no toast could
    // run before the page had dealt with the cancellation.
    ASSERT_TRUE(kxtest::runUntil([&] { return baseNames.size() == 2 && !paymentState()->saving(); }));
    kxtest::runFor(100);
    EXPECT_FALSE(snacks()->showing());

    // The order code copies with its toast.
    click("vip-info-copy-order");
    ASSERT_TRUE(snackReads("Đã chép mã đơn."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), created.orderCode);
}

}  // namespace

namespace {

TEST_F(PaymentPageTest, DesktopKeepsTheViewAt480ForAnOrderWithoutQrAndAtExpiry) {
    const kx::PaymentCreateResult earlier = order(false);
    open(kx::paymentPath(earlier.orderCode, false), kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(phaseIs("waiting"));
    ASSERT_TRUE(waitShown("payment-recreate"));
    // Exactly 480 is required here, since without the QR item there is nothing in the page to hold
    // the column at its width.
    EXPECT_EQ(shown("payment-header")->width(), 480);
    fixture->grab("payment_desktop_no_qr.png");

    fixture.reset();
    scope.reset();
    // A life of 2 seconds: the second tick reaches the expiry and the third goes past it.
    const kx::PaymentCreateResult expiring = order(true, 2s);
    open(kx::paymentPath(expiring.orderCode, false), kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(phaseIs("waiting"));
    tick(1s);
    tick(1s);
    tick(1s);
    ASSERT_TRUE(waitText("Mã đã hết hạn. Đang kiểm lại đơn lần cuối."));
    EXPECT_FALSE(shown("payment-qr"));
    fixture->grab("payment_desktop_expired.png");
}

TEST_F(PaymentPageTest, WhileWaitingOnlyTheSpinnersStepsRedrawThePage) {
    const kx::PaymentCreateResult created = order(true, 600s);
    open(kx::paymentPath(created.orderCode, false), kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(phaseIs("waiting"));
    ASSERT_TRUE(waitShown("payment-qr"));
    QQuickItem* line = waitShown("payment-waiting-line");
    ASSERT_TRUE(line);
    QQuickItem* spinner = nullptr;
    for (QQuickItem* item : line->findChildren<QQuickItem*>()) {
        // The spinner is recognised by its stepsPerTurn property; property() returns an invalid
        // value for items that do not have one.
        if (item->property("stepsPerTurn").isValid())
            spinner = item;
    }
    ASSERT_TRUE(spinner);
    fixture->settle();

    // Nine steps are half a turn (450 ms). Turning at the window's frame rate would take
    // a fraction of that; a loaded machine only makes them slower. The countdown is on
    // the fake clock here, so nothing else changes on the page meanwhile.
    int steps = 0;
    int frames = 0;
    QObject::connect(spinner, &QQuickItem::rotationChanged, spinner, [&steps] { ++steps; });
    // The spinner serves as context object. The window may emit frameSwapped from its render
    // thread, and with a context living in the GUI thread the count is still changed there,
    // without a race.
    QObject::connect(&fixture->view(), &QQuickWindow::frameSwapped, spinner, [&frames] { ++frames; });
    QElapsedTimer turning;
    turning.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return steps >= 9; }))
        << "the spinner did not step; " << frames << " frames were drawn meanwhile";
    const qint64 elapsed = turning.elapsed();
    // The connected lambdas refer to local counters, while the spinner and the window live on
    // after the test body, so the connections are cut before the counters go.
    QObject::disconnect(spinner, nullptr, spinner, nullptr);
    QObject::disconnect(&fixture->view(), &QQuickWindow::frameSwapped, spinner, nullptr);
    // Steps come every 50 ms. The first may fall right after the connection is made, so nine of
    // them span at least eight intervals, 400 ms, and 350 leaves some room below that.
    EXPECT_GE(elapsed, 350) << "the spinner turned at the frame rate";
    // Nine steps allow at most 11 frames. Anything else on the page that kept redrawing would soon
    // go beyond that.
    EXPECT_LE(frames, steps + 2) << "frames drawn between the spinner's steps";
}

}  // namespace

// The device-limit screen over the real sign-in: replacing the old device, a repeated
// refusal, cancelling, and the empty state once the waiting sign-in is gone.
#include "auth_step_fixture.h"

namespace {

using authsteps::samplePassword;

// Adds nothing to the base but a suite name. The base SetUp opens the database without building
// the container or the view, so each test calls startApp before it signs in or looks for items.
class DeviceLimitFlow : public authsteps::AuthStepFlow {};

// The tests count on the service refusing this account's first sign-in because a computer already
// holds its slot.
const QString heldSlotAccount = QStringLiteral("dumay@korvanta.test");

TEST_F(DeviceLimitFlow, ReplaceSignsTheOldComputerOutAndGoesOn) {
    startApp();
    // No value here means the form has no error to show, not that the person is signed in; the
    // refusal leads on to the step screen instead.
    EXPECT_EQ(signIn(heldSlotAccount), std::nullopt);
    // The from parameter travels with the step, and is where the replacement ends up below.
    ASSERT_TRUE(at("/gioi-han-thiet-bi?from=%2Fho-so"));
    ASSERT_TRUE(waitShown("auth-replace-device"));
    EXPECT_EQ(textOf("device-limit-heading"), "Tài khoản đã có một máy tính");
    EXPECT_EQ(shown("auth-replace-device")->property("label").toString(), "Đăng xuất máy tính cũ, tiếp tục");
    QQuickItem* held = shown("auth-slot-desktop");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(kxtest::attached(held, "Accessible.name").toString(),
              "Máy tính · PC phòng khách. Xem lần cuối 5 giờ trước. Sẽ thay");
    EXPECT_TRUE(kxtest::attached(held, "Accessible.checked").toBool());
    QQuickItem* phone = shown("auth-slot-phone");
    // Polled because the rows may get their positions only after the items are first shown.
    EXPECT_TRUE(kxtest::runUntil([&] { return held->y() < phone->y(); })) << "the replaced slot comes first";
    EXPECT_EQ(kxtest::attached(shown("auth-slot-tv"), "Accessible.name").toString(), "TV. Chỗ còn trống. Giữ nguyên");

    press("auth-replace-device");
    ASSERT_TRUE(at("/ho-so")) << router->location().toStdString();
    EXPECT_TRUE(signedIn());
    const QList<QJsonObject> logins = bodiesTo("POST", "/auth/login");
    ASSERT_EQ(logins.size(), 2);
    // A missing key also reads as false here, so this accepts a first request that leaves
    // replaceDevice out.
    EXPECT_FALSE(logins[0].value("replaceDevice").toBool());
    EXPECT_EQ(logins[1].value("replaceDevice"), QJsonValue(true));
    // The test typed no password on the step screen, so the second request must reuse the one kept
    // with the waiting sign-in.
    EXPECT_EQ(logins[1].value("password").toString(), samplePassword);
    EXPECT_TRUE(kxtest::runUntil([&] { return !pending(); }));
}

TEST_F(DeviceLimitFlow, RepeatedRefusalShowsItsTextAndKeepsTheSignInWaiting) {
    startApp();
    ASSERT_EQ(signIn(heldSlotAccount), std::nullopt);
    ASSERT_TRUE(waitShown("auth-replace-device"));

    devservice::DevReply refusal = devservice::DevReply::error(
        409, "DEVICE_LIMIT", "Tài khoản đã đăng nhập trên một thiết bị cùng loại.",
        {{"existingDevice", QJsonObject{{"type", "desktop"}, {"name", "PC phòng khách"}, {"platform", "windows"}}}});
    // The delay holds the busy state long enough for the checks below to see it.
    refusal.delayMs = 400;
    // Scripted after signIn, so the first login gets the ordinary refusal and the replacement gets
    // this one.
    service->script("POST", "/api/v1/auth/login", refusal, 1);
    press("auth-replace-device");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("auth-replace-device")->property("loading").toBool(); }));
    EXPECT_FALSE(shown("auth-cancel")->isEnabled()) << "cancel waits while busy";
    // A second press while busy sends nothing more.
    QMetaObject::invokeMethod(shown("auth-replace-device"), "pressed");

    // textOf gives an empty string for a missing item too, so this waits until the error is both
    // shown and filled.
    ASSERT_TRUE(kxtest::runUntil([&] { return textOf("auth-error") != ""; }));
    EXPECT_EQ(textOf("auth-error"), "Tài khoản đã đăng nhập trên một thiết bị cùng loại.");
    EXPECT_TRUE(shown("auth-cancel")->isEnabled());
    // One request from the form and one from the first press; a press let through while busy would
    // make three.
    EXPECT_EQ(bodiesTo("POST", "/auth/login").size(), 2);
    // The sign-in stays pending, so the person can still try again or cancel.
    EXPECT_TRUE(pending());
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(router->location(), "/gioi-han-thiet-bi?from=%2Fho-so");
}

// The narrow window picks the phone layout, while the device kind stays desktop.
TEST_F(DeviceLimitFlow, CancelGoesBackAndTheWaitingSignInIsGone) {
    startApp(kx::DeviceKind::desktop, QSize(390, 844));
    ASSERT_EQ(signIn(heldSlotAccount), std::nullopt);
    ASSERT_TRUE(waitShown("auth-cancel"));
    press("auth-cancel");
    ASSERT_TRUE(at("/dang-nhap?from=%2Fho-so"));
    // Checked at once, without polling: by the time cancel has changed the location, the waiting
    // sign-in must already be cleared.
    EXPECT_FALSE(pending());

    // Opened again without a waiting sign-in: the empty state leads to the sign-in page.
    router->push("/gioi-han-thiet-bi?from=%2Fho-so");
    ASSERT_TRUE(waitShown("device-limit-empty"));
    EXPECT_EQ(shown("device-limit-empty")->property("title").toString(), "Không còn lần đăng nhập đang chờ");
    ASSERT_TRUE(waitShown("kx-empty-action"));
    EXPECT_EQ(shown("kx-empty-action")->property("label").toString(), "Đăng nhập");
    press("kx-empty-action");
    // The return path survives the detour through the empty state.
    EXPECT_TRUE(at("/dang-nhap?from=%2Fho-so"));
}

TEST_F(DeviceLimitFlow, LeavingByBackClearsTheWaitingSignInAfterTheScreenCloses) {
    startApp();
    ASSERT_EQ(signIn(heldSlotAccount), std::nullopt);
    ASSERT_TRUE(waitShown("auth-replace-device"));
    // Makes sure there is something to clear, or the last check would pass without proving
    // anything.
    ASSERT_TRUE(pending());
    router->pop();
    ASSERT_TRUE(at("/dang-nhap?from=%2Fho-so"));
    // Polled, unlike after cancel, because popping clears it only once the screen has closed.
    EXPECT_TRUE(kxtest::runUntil([&] { return !pending(); }));
}

TEST_F(DeviceLimitFlow, TvPageButtonsAndBusyLabel) {
    startApp(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_EQ(signIn(heldSlotAccount), std::nullopt);
    ASSERT_TRUE(waitShown("auth-replace-device"));
    // The app runs as a TV, yet the title names a computer: it follows the device holding the
    // slot.
    EXPECT_EQ(textOf("tv-auth-title"), "Tài khoản đã có một máy tính");
    EXPECT_NE(shown("auth-slot-desktop"), nullptr);
    // This button belongs to the empty state, so it must be absent while a sign-in waits.
    EXPECT_EQ(shown("auth-tv-login"), nullptr);
    devservice::DevReply slow = devservice::DevReply::error(500, "INTERNAL", "Máy chủ bận.");
    slow.delayMs = 400;
    service->script("POST", "/api/v1/auth/login", slow, 1);
    press("auth-replace-device");
    // On TV the busy state shows in the button's label.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("auth-replace-device")->property("label") == "Đang xử lý…"; }));
    EXPECT_FALSE(shown("auth-cancel")->isEnabled());
    // Waits for the delayed failure to arrive; any error text will do.
    ASSERT_TRUE(kxtest::runUntil([&] { return !textOf("auth-error").isEmpty(); }));
}

}  // namespace

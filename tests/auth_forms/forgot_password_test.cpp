// The forgotten-password wizard against the stand-in service: the question lookup, the
// answer's verdict that comes only with the reset, the new password signing in at once,
// the steps going back, and the step bar.
#include "auth_forms_fixture.h"

#include "features/auth/forgot_password_state.h"

#include <QtTest/QTest>

namespace {

using devservice::DevReply;
using kxtest::sampleEmail;
using kxtest::samplePassword;

// The tests drive the wizard mostly through its state object and read the results from the page,
// the router and the service's request log. A page has to be open before a helper runs, because
// each helper starts from the screen found in it.
class ForgotPassword : public authformstest::AuthPagesTest {
protected:
    kx::ForgotPasswordState* wizard() {
        // Looked up afresh on each call, so it follows the page when a test loads another. The
        // result is null when the screen is missing or its property holds another type, and the
        // helpers use it without a check.
        QQuickItem* screen = find("forgot-password-screen");
        return screen ? qobject_cast<kx::ForgotPasswordState*>(screen->property("wizard").value<QObject*>()) : nullptr;
    }
    // An ASSERT that fails in here leaves this helper, not the test that called it, so the test's
    // own checks still run afterwards.
    void waitIdle() {
        ASSERT_TRUE(kxtest::runUntil([&] { return !wizard()->form()->busy(); }, 15000));
        // The form can be idle before the page has caught up; these extra turns of the event loop
        // come before a test reads texts from it.
        kxtest::runFor(20);
    }
    // Does not assert that step 2 was reached, because the rate-limit test calls it expecting to
    // stay on step 1.
    void toStep2(const QString& email = sampleEmail) {
        wizard()->edit("email", email);
        wizard()->toStep2();
        waitIdle();
    }
    // Up to step 3 with this answer and a valid new password.
    void toStep3(const QString& answer, const QString& password = QStringLiteral("matkhau-moi-456")) {
        // The question has to be looked up first, so each call sends one request. The move from
        // step 2 to 3 needs no wait: the answer is kept for the reset, and a wrong one gets
        // through here as well. Both password fields receive the same text; a test that wants them
        // to differ edits one afterwards.
        toStep2();
        ASSERT_EQ(wizard()->step(), 2);
        wizard()->edit("answer", answer);
        wizard()->toStep3();
        ASSERT_EQ(wizard()->step(), 3);
        wizard()->edit("password", password);
        wizard()->edit("password2", password);
    }
    // Busy covers the sign-in that follows a successful reset too, so a test may look at the
    // request log or the route right after this returns.
    void reset() {
        wizard()->reset();
        waitIdle();
    }
    QString generalError() { return wizard()->form()->generalErrorText(); }
};

TEST_F(ForgotPassword, EmailStepChecksThenLooksTheQuestionUp) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    page->grab("auth_forgot_step1.png");
    click("auth-submit");
    kxtest::runFor(30);
    EXPECT_EQ(errorUnder("auth-field-email"), "Vui lòng nhập email hoặc tên đăng nhập.");
    EXPECT_TRUE(service->requestLog().isEmpty());

    // The last argument limits the scripted refusal to one request, so the second lookup below
    // gets the service's ordinary reply. The 120 seconds it carries are shown as 2 minutes.
    service->script("POST", "/api/v1/auth/forgot/question",
                    DevReply::error(429, "RATE_LIMITED", "Chậm lại.", {{"retryAfterSec", 120}}), 1);
    toStep2();
    EXPECT_EQ(wizard()->step(), 1);
    EXPECT_EQ(generalError(), "Bạn thử quá nhiều lần. Thử lại sau 2 phút.");
    EXPECT_TRUE(shown("auth-error"));

    // The spaces around the email must be gone from the request body, and the message of the
    // refused try must be gone from the page.
    toStep2(QStringLiteral("  ") + sampleEmail + QStringLiteral(" "));
    EXPECT_EQ(wizard()->step(), 2);
    EXPECT_EQ(generalError(), "");
    EXPECT_EQ(find("auth-forgot-question")->property("text").toString(), "Tên con vật nuôi đầu tiên của bạn?");
    // The refused lookup is in the log as well, hence the last entry and not the first.
    EXPECT_EQ(sentTo("/auth/forgot/question").last().jsonBody().value("email").toString(), sampleEmail);
    page->grab("auth_forgot_step2.png");
}

TEST_F(ForgotPassword, WrongAnswerComesBackFromTheResetUntilTyped) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    toStep3("Chó Vàng");
    EXPECT_EQ(wizard()->newPasswordLead(), "Hãy đặt mật khẩu mới cho lamphong@korvanta.test.");
    page->grab("auth_forgot_step3.png");
    reset();
    // A wrong answer takes the wizard from step 3 back to the step where it can be corrected.
    EXPECT_EQ(wizard()->step(), 2);
    EXPECT_EQ(errorUnder("auth-field-answer"), "Câu trả lời không đúng. Sai 5 lần trong 1 giờ sẽ bị tạm khóa 1 giờ.");
    EXPECT_EQ(wizard()->form()->fieldError("answer"), std::nullopt) << "kept apart from the validator's message";
    EXPECT_FALSE(signedIn());

    // One typed character is enough to remove the service's verdict, without asking the service
    // again.
    typeInto("auth-field-answer", "x");
    EXPECT_EQ(errorUnder("auth-field-answer"), "");
    // The passwords stayed: answering again leads straight to a filled step 3.
    wizard()->toStep3();
    EXPECT_EQ(wizard()->step(), 3);
    EXPECT_EQ(find("auth-field-password2")->property("text").toString(), "matkhau-moi-456");
}

TEST_F(ForgotPassword, LockedAnswerWithoutWaitSaysOneHour) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    toStep3("Mèo Mướp");
    // The answer itself is right; the refusal comes from the script. It has no retryAfterSec,
    // unlike the one in the email step's test, so the text has to fall back on one hour.
    service->script("POST", "/api/v1/auth/forgot/reset", DevReply::error(429, "ANSWER_LOCKED", "Khóa."), 1);
    reset();
    EXPECT_EQ(wizard()->step(), 2);
    EXPECT_EQ(errorUnder("auth-field-answer"), "Bạn đã trả lời sai quá nhiều lần. Thử lại sau 1 giờ.");
}

TEST_F(ForgotPassword, OtherRefusalsStayOnTheNewPassword) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    toStep3("Mèo Mướp");
    // This code belongs to the password field, so the wizard stays on step 3 and the general
    // message remains empty. The 500 below belongs to no field and shows as the general message,
    // again without leaving the step.
    service->script("POST", "/api/v1/auth/forgot/reset",
                    DevReply::error(400, "PASSWORD_TOO_LONG", "Mật khẩu quá dài (tối đa 72 byte)."), 1);
    reset();
    EXPECT_EQ(wizard()->step(), 3);
    EXPECT_EQ(errorUnder("auth-field-password"), "Mật khẩu quá dài (tối đa 72 byte).");
    EXPECT_EQ(generalError(), "");

    service->script("POST", "/api/v1/auth/forgot/reset", DevReply::error(500, "SERVER_ERROR", "Máy chủ lỗi."), 1);
    reset();
    EXPECT_EQ(wizard()->step(), 3);
    EXPECT_EQ(generalError(), "Máy chủ lỗi.");
}

TEST_F(ForgotPassword, ResetSignsInWithTheNewPassword) {
    ASSERT_TRUE(open("/quen-mat-khau?from=%2Fyeu-thich"));
    // Other letter case and extra spaces still count as the answer "Mèo Mướp", since the reset
    // goes through.
    toStep3(" mèo   MƯỚP ");
    reset();
    // The order matters: the reset alone does not sign in, so a login with the new password has to
    // follow it.
    EXPECT_EQ(authLog(), QStringList({"POST /auth/forgot/question", "POST /auth/forgot/reset", "POST /auth/login"}));
    EXPECT_EQ(sentTo("/auth/login").last().jsonBody().value("password").toString(), "matkhau-moi-456");
    ASSERT_TRUE(kxtest::runUntil([&] { return signedIn(); }));
    EXPECT_TRUE(kxtest::runUntil([&] { return router->location() == "/yeu-thich"; })) << router->location().toStdString();
}

TEST_F(ForgotPassword, FailedSignInAfterTheResetOpensTheSignInPage) {
    ASSERT_TRUE(open("/quen-mat-khau?from=%2Fyeu-thich"));
    toStep3("Mèo Mướp");
    // Here the reset succeeds and the login after it is refused. The password is already changed,
    // so the user is sent to the sign-in page, with the origin still in its address.
    service->script("POST", "/api/v1/auth/login", DevReply::error(503, "UNAVAILABLE", "Bảo trì."), 1);
    reset();
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(router->location(), "/dang-nhap?from=%2Fyeu-thich");
    EXPECT_FALSE(router->canPop()) << "the sign-in page replaced the wizard";
}

TEST_F(ForgotPassword, RepeatIsComparedOnlyWithAnAcceptablePassword) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    // Two faults at once: the password has four characters and the repeat differs from it. Just
    // the first is reported; once the password is acceptable, the same repeat is reported instead.
    toStep3("Mèo Mướp", "ngan");
    wizard()->edit("password2", "khac-han");
    reset();
    EXPECT_FALSE(errorUnder("auth-field-password").isEmpty());
    EXPECT_EQ(errorUnder("auth-field-password2"), "");

    wizard()->edit("password", "matkhau-moi-456");
    reset();
    EXPECT_EQ(errorUnder("auth-field-password"), "");
    EXPECT_FALSE(errorUnder("auth-field-password2").isEmpty());
    // Both resets were stopped by the form's own checks, so the service saw neither.
    EXPECT_TRUE(sentTo("/auth/forgot/reset").isEmpty());
}

TEST_F(ForgotPassword, RestartKeepsOnlyTheEmail) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    toStep3("Mèo Mướp");
    click("auth-restart");
    EXPECT_EQ(wizard()->step(), 1);
    EXPECT_EQ(find("auth-field-email")->property("text").toString(), sampleEmail);
    EXPECT_EQ(wizard()->answer(), "");
    EXPECT_EQ(wizard()->password(), "");
    EXPECT_EQ(wizard()->password2(), "");
    EXPECT_TRUE(wizard()->form()->fieldErrorMap().isEmpty());
}

TEST_F(ForgotPassword, BackKeyStepsBackThenClosesOnStepOne) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    toStep3("Mèo Mướp");
    // The key press starts from the text input inside the field, so stepping back has to work
    // while the user is typing.
    find("auth-field-password")->property("input").value<QQuickItem*>()->forceActiveFocus();
    kxtest::pressKey(&page->view(), Qt::Key_Escape);
    EXPECT_EQ(wizard()->step(), 2);
    kxtest::pressKey(&page->view(), Qt::Key_Escape);
    EXPECT_EQ(wizard()->step(), 1);
    // The steps share one route, so going from 3 to 1 leaves the location as it was.
    EXPECT_EQ(router->location(), "/quen-mat-khau");
    kxtest::pressKey(&page->view(), Qt::Key_Escape);
    EXPECT_EQ(router->location(), "/") << "nothing to go back to: home";
}

TEST_F(ForgotPassword, BackButtonGoesBackAStepOrLeaves) {
    // Builds the stack by hand instead of calling open(): the wizard is pushed over the sign-in
    // page, so leaving it from step 1 has a page to return to. The view is loaded from the
    // router's current entry, so it must come after the push.
    router->go("/dang-nhap");
    router->push("/quen-mat-khau");
    page = std::make_unique<kxtest::QmlViewFixture>(QSize(390, 844));
    ASSERT_TRUE(page->load(router->currentEntry()->page.component, router->currentEntry()->page.properties));
    ASSERT_TRUE(kxtest::activate(page->view()));
    toStep2();
    click("auth-back");
    EXPECT_EQ(wizard()->step(), 1);
    click("auth-back");
    EXPECT_EQ(router->location(), "/dang-nhap");
}

TEST_F(ForgotPassword, StepBarLightsReachedStepsAndReadsAsOne) {
    ASSERT_TRUE(open("/quen-mat-khau"));
    QQuickItem* bar = find("forgot-step-bar");
    EXPECT_EQ(kxtest::attached(bar, "Accessible.name").toString(), "Các bước, đang ở bước 1 trên 3: Email");
    toStep3("Mèo Mướp");
    EXPECT_EQ(kxtest::attached(bar, "Accessible.name").toString(), "Các bước, đang ở bước 3 trên 3: Mật khẩu mới");
    for (const char* step : {"forgot-step-1", "forgot-step-2", "forgot-step-3"}) {
        // value(0) gives null for a step without children, where an index would be out of range,
        // so the next line can report it.
        QQuickItem* segment = find(step)->childItems().value(0);
        ASSERT_NE(segment, nullptr);
        // On step 3 the first two segments keep the same colour as the third: a step stays lit
        // once it is passed.
        EXPECT_EQ(segment->property("color").value<QColor>(), QColor(0xFFE9C04F)) << step;
        // The single steps are hidden from screen readers, because the bar's own name already
        // tells the position.
        EXPECT_TRUE(kxtest::attached(find(step), "Accessible.ignored").toBool());
    }
    // The bar is not read while the wizard is on step 2, so that label is checked on the function
    // itself.
    EXPECT_EQ(kx::forgotStepBarLabel(2), "Các bước, đang ở bước 2 trên 3: Câu hỏi bí mật");
}

}  // namespace

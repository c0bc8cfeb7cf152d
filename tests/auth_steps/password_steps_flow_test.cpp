// The forced password change and the security question over the real session: the
// password proved last is the one the question is saved with, a rejected one asks for
// the password, and the TV pages check the account again.
#include "auth_step_fixture.h"

#include "devservice/auth_accounts.h"
#include "features/account/account_data.h"
#include "features/account/security/change_password_form_state.h"

#include <QSignalSpy>

namespace {

using authsteps::samplePassword;

// Drives the signed-in app through its account steps and compares two things: the address the
// router ends on and the request bodies the service recorded. In the page tests the start address
// keeps its destination in "from" until the last step is done. PasswordStepsFlow works through
// named items on the screen, while ChangePasswordFormFlow calls the form state directly after a
// login through the session controller. The app has to be started before signing in, because the
// router, the container and the items come from it. The service keeps the account record, so a
// test can change it between two checks.
const QString bothFlagsAccount = QStringLiteral("doimatkhau@korvanta.test");
// Signing in with this one leads straight to the question, while the account above has to pass the
// password change first.
const QString questionOnlyAccount = QStringLiteral("chuacauhoi@korvanta.test");
const QString stepsNewPassword = QStringLiteral("matkhau-moi-456");

class PasswordStepsFlow : public authsteps::AuthStepFlow {
protected:
    // A field that is not on the screen gives a visible text instead of an empty one, so it cannot
    // pass for a field without an error. A wait for a non-empty error then ends at once, and the
    // comparison after it reports the missing field.
    QString errorUnder(const QString& field) {
        QQuickItem* item = shown(field);
        return item ? item->property("errorText").toString() : QStringLiteral("(not shown)");
    }
    // Refers to the service's own record, so a write here changes what the next check answers. The
    // result of find is dereferenced directly, so the email has to belong to an account the
    // service has.
    devservice::DevAccount& account(const QString& email) { return *auth->accounts().find(email); }
};

TEST_F(PasswordStepsFlow, ForcedChangeThenQuestionWithTheNewPassword) {
    startApp();
    ASSERT_EQ(signIn(bothFlagsAccount), std::nullopt);
    ASSERT_TRUE(at("/doi-mat-khau?from=%2Fho-so")) << router->location().toStdString();
    ASSERT_TRUE(waitShown("force-pw-form"));
    EXPECT_NE(shown("chpw-confirm"), nullptr) << "the form repeats the new password";
    // Unlike the question-only account, this one has no remembered password right after signing
    // in; the one proved by the change below is what the question step uses.
    EXPECT_EQ(recentPassword(), std::nullopt);

    type("chpw-current", samplePassword);
    type("chpw-next", stepsNewPassword);
    type("chpw-confirm", stepsNewPassword);
    press("chpw-submit");
    ASSERT_TRUE(at("/cau-hoi-bi-mat?from=%2Fho-so")) << router->location().toStdString();
    ASSERT_TRUE(waitShown("auth-security-dialog"));
    EXPECT_EQ(shown("auth-field-password"), nullptr) << "the password was just proved";

    type("auth-field-answer", QStringLiteral("con mèo mướp"));
    press("auth-submit");
    ASSERT_TRUE(at("/ho-so")) << router->location().toStdString();
    const QList<QJsonObject> saves = bodiesTo("PUT", "/auth/security-question");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].value("currentPassword").toString(), stepsNewPassword);
    EXPECT_FALSE(saves[0].value("question").toString().isEmpty());
    // value(0) gives an empty object when no change was recorded, so the comparison fails instead
    // of reading past the end of the list.
    EXPECT_EQ(bodiesTo("POST", "/auth/change-password").value(0).value("newPassword").toString(), stepsNewPassword);
}

TEST_F(PasswordStepsFlow, QuestionSentWithTheSignInPasswordUntilItIsRejected) {
    startApp(kx::DeviceKind::desktop, QSize(390, 844));
    ASSERT_EQ(signIn(questionOnlyAccount), std::nullopt);
    ASSERT_TRUE(at("/cau-hoi-bi-mat?from=%2Fho-so")) << router->location().toStdString();
    ASSERT_TRUE(waitShown("auth-security-dialog"));
    EXPECT_EQ(shown("auth-field-password"), nullptr);

    // Two scripted refusals cover the save with the sign-in password and the one with the typed
    // password, so the third save gets the service's normal answer. The 300 ms delay keeps the
    // first save open long enough to look at the busy state.
    devservice::DevReply rejected = devservice::DevReply::error(400, "WRONG_PASSWORD", "Mật khẩu hiện tại không đúng.");
    rejected.delayMs = 300;
    service->script("PUT", "/api/v1/auth/security-question", rejected, 2);
    type("auth-field-answer", QStringLiteral("phở bò"));
    press("auth-submit");
    // While saving, the fields and "Đăng xuất" wait and the button shows it is busy.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("auth-submit")->property("loading").toBool(); }));
    EXPECT_FALSE(shown("auth-field-answer")->isEnabled());
    EXPECT_FALSE(shown("auth-logout")->isEnabled());
    ASSERT_TRUE(waitShown("auth-field-password"));
    EXPECT_EQ(errorUnder("auth-field-password"), "Mật khẩu hiện tại không đúng.");
    EXPECT_EQ(recentPassword(), std::nullopt) << "a rejected password is forgotten";

    // What is typed is sent from now on.
    type("auth-field-password", QStringLiteral("mat-khau-go-tay"));
    // The password field can appear before the button is ready again, so the press waits until it
    // is enabled and no longer loading.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("auth-submit")->isEnabled() && !shown("auth-submit")->property("loading").toBool(); }));
    press("auth-submit");
    // The request is logged before its delayed answer is back. Waiting for the second body first
    // makes sure that the loading check below sees the end of this save, not the moment before it
    // began.
    ASSERT_TRUE(kxtest::runUntil([&] { return bodiesTo("PUT", "/auth/security-question").size() == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("auth-submit")->property("loading").toBool(); }));
    EXPECT_NE(shown("auth-field-password"), nullptr) << "the field stays for good";

    type("auth-field-password", samplePassword);
    press("auth-submit");
    ASSERT_TRUE(at("/ho-so")) << router->location().toStdString();
    const QList<QJsonObject> saves = bodiesTo("PUT", "/auth/security-question");
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves[0].value("currentPassword").toString(), samplePassword) << "the sign-in password";
    EXPECT_EQ(saves[1].value("currentPassword").toString(), "mat-khau-go-tay");
    EXPECT_EQ(saves[2].value("currentPassword").toString(), samplePassword);
}

TEST_F(PasswordStepsFlow, LeavingClearsTheRecentPasswordSoTheNextVisitAsks) {
    startApp();
    ASSERT_EQ(signIn(questionOnlyAccount), std::nullopt);
    ASSERT_TRUE(waitShown("auth-security-dialog"));
    EXPECT_EQ(recentPassword(), samplePassword);
    // Destroying the view is what makes the app forget the password. The session outlives it, so
    // loadView() comes back to the question step without a new sign-in.
    view.reset();
    ASSERT_TRUE(kxtest::runUntil([&] { return !recentPassword(); }));

    loadView();
    ASSERT_TRUE(waitShown("auth-field-password")) << "nothing remembered: asked from the start";
    type("auth-field-answer", QStringLiteral("phở bò"));
    press("auth-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("auth-field-password").isEmpty(); }));
    EXPECT_EQ(errorUnder("auth-field-password"), "Vui lòng nhập mật khẩu hiện tại.");

    // An own question: its rule shows under its own field, not under the picker.
    ASSERT_TRUE(QMetaObject::invokeMethod(shown("auth-question-picker"), "changed", Q_ARG(int, -1)));
    ASSERT_TRUE(waitShown("auth-field-question"));
    press("auth-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("auth-field-question").isEmpty(); }));
    EXPECT_EQ(errorUnder("auth-field-question"), "Vui lòng chọn hoặc nhập câu hỏi bí mật.");
    EXPECT_EQ(shown("auth-question-error"), nullptr);
    // Both presses were stopped by the form's own checks, the first by the missing password and
    // the second by the missing question, so no save was sent.
    EXPECT_TRUE(bodiesTo("PUT", "/auth/security-question").isEmpty());
}

TEST_F(PasswordStepsFlow, TvRechecksUntilTheAccountIsDone) {
    startApp(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_EQ(signIn(bothFlagsAccount), std::nullopt);
    ASSERT_TRUE(at("/doi-mat-khau?from=%2Fho-so"));
    // Nothing has changed in the account yet, so the check has to leave the address alone and
    // explain itself in a notice.
    press("force-pw-recheck");
    ASSERT_TRUE(waitShown("force-pw-notice"));
    EXPECT_EQ(textOf("force-pw-notice"),
              "Tài khoản vẫn chưa đổi mật khẩu. Đổi trên điện thoại hoặc máy tính rồi thử lại.");
    EXPECT_EQ(router->location(), "/doi-mat-khau?from=%2Fho-so");

    // Written straight into the service, as if the change had been made on another device. The
    // page learns of it through the next press, and the account's missing question then leads to
    // the second step.
    account(bothFlagsAccount).mustChangePassword = false;
    press("force-pw-recheck");
    ASSERT_TRUE(at("/cau-hoi-bi-mat?from=%2Fho-so")) << router->location().toStdString();

    press("auth-tv-recheck");
    ASSERT_TRUE(kxtest::runUntil([&] { return !textOf("tv-auth-notice").isEmpty(); }));
    EXPECT_EQ(textOf("tv-auth-notice"),
              "Tài khoản vẫn chưa có câu hỏi bí mật. Đặt trên điện thoại hoặc máy tính rồi thử lại.");
    account(bothFlagsAccount).question = QStringLiteral("Tên con vật nuôi đầu tiên của bạn?");
    press("auth-tv-recheck");
    EXPECT_TRUE(at("/ho-so")) << router->location().toStdString();
}

TEST_F(PasswordStepsFlow, SignOutFromTheForcedChange) {
    startApp();
    ASSERT_EQ(signIn(bothFlagsAccount), std::nullopt);
    press("force-pw-logout");
    // Compared by its beginning, so the sign-in address may carry a query after the path.
    EXPECT_TRUE(kxtest::runUntil([&] { return router->location().startsWith("/dang-nhap"); }))
        << router->location().toStdString();
    EXPECT_FALSE(signedIn());
}

// The change-password form's state on its own, signed in as the sample user.
class ChangePasswordFormFlow : public authsteps::AuthStepFlow {
protected:
    // The order matters: startApp() provides the container, the awaited login gives it a session,
    // and the form is then connected to that container.
    void SetUp() override {
        AuthStepFlow::SetUp();
        startApp();
        kxtest::await(container->notifier(kx::sessionControllerProvider).login(kxtest::sampleEmail, samplePassword));
        form.setContainer(container.get());
        form.setWithConfirm(true);
    }
    // Returns at once when the form is idle, so it is of use only after submit(), which sets busy
    // before it returns. False means the wait ran out.
    bool settled() { return kxtest::runUntil([&] { return !form.busy(); }); }

    kx::ChangePasswordFormState form;
};

// Both faults are reported by one submit: the current password is empty and "ngan" has 4
// characters where 8 are needed. The later wrong password passes these checks, so its refusal has
// to come from the service.
TEST_F(ChangePasswordFormFlow, RefusalUnderItsFieldTypingClearsOnlyThatField) {
    form.submit("", "ngan", "ngan");
    EXPECT_EQ(form.currentError(), "Vui lòng nhập mật khẩu hiện tại.");
    EXPECT_EQ(form.nextError(), "Mật khẩu cần ít nhất 8 ký tự.");
    form.fieldEdited("current");
    EXPECT_EQ(form.currentError(), "");
    EXPECT_EQ(form.nextError(), "Mật khẩu cần ít nhất 8 ký tự.");
    EXPECT_TRUE(bodiesTo("POST", "/auth/change-password").isEmpty()) << "checks stop before sending";

    form.submit("sai-mat-khau", stepsNewPassword, stepsNewPassword);
    EXPECT_TRUE(form.busy());
    form.submit("sai-mat-khau", stepsNewPassword, stepsNewPassword);  // nothing while busy
    ASSERT_TRUE(settled());
    EXPECT_EQ(form.currentError(), "Mật khẩu hiện tại không đúng.");
    EXPECT_EQ(bodiesTo("POST", "/auth/change-password").size(), 1);
}

TEST_F(ChangePasswordFormFlow, SuccessCountsTheDevicesSignedOutAndClearsTheFields) {
    signInElsewhere(kxtest::sampleEmail, "phone", "phone-khac");
    // The spy has to be connected before submit(), or the signal could be missed. The one other
    // device signed in above is the 1 in the success text.
    QSignalSpy cleared(&form, &kx::ChangePasswordFormState::fieldsCleared);
    form.submit(samplePassword, stepsNewPassword, stepsNewPassword);
    ASSERT_TRUE(settled());
    EXPECT_EQ(form.success(), "Đã đổi mật khẩu. Đã đăng xuất 1 thiết bị khác.");
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(form.message(), "");
    form.fieldEdited("next");
    EXPECT_EQ(form.success(), "") << "typing removes the success text";
    EXPECT_TRUE(signedIn());
}

TEST_F(ChangePasswordFormFlow, TheDeviceListReadsAgainWithoutTheSessionsEnded) {
    signInElsewhere(kxtest::sampleEmail, "phone", "phone-khac");
    const auto devicesNow = [&] { return container->read(kx::hub::accountDevicesProvider); };
    // Held to the end of the test so that the device list keeps a listener and is read again by
    // itself after the change. Inside this test the name hides the fixture's shown().
    const kx::ProviderSubscription shown = container->listen(kx::hub::accountDevicesProvider, [](const auto&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return devicesNow().hasValue() && devicesNow().value().size() == 2; }));
    const qsizetype readsBefore = service->requestsTo(QStringLiteral("/api/v1/auth/devices")).size();

    form.submit(samplePassword, stepsNewPassword, stepsNewPassword);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(kxtest::runUntil([&] { return devicesNow().hasValue() && devicesNow().value().size() == 1; }))
        << "the list still shows the device the change signed out";
    // Leaves time for a surplus request to show up, so that the count below proves one new read
    // and not just at least one.
    kxtest::runFor(300);
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/auth/devices")).size(), readsBefore + 1);
    EXPECT_TRUE(devicesNow().value().first().current);
}

TEST_F(ChangePasswordFormFlow, UnknownOutcomeOffersToSignInAgain) {
    // The connection closes in the middle of a success answer, so the form can tell neither that
    // the password changed nor that it did not. It therefore shows no success text and offers a
    // new sign-in instead.
    devservice::DevReply cut = devservice::DevReply::json(QJsonObject{{"otherDevicesSignedOut", 0}});
    cut.cut = devservice::DevReply::Cut::closeMidBody;
    service->script("POST", "/api/v1/auth/change-password", cut, 1);
    form.submit(samplePassword, stepsNewPassword, stepsNewPassword);
    ASSERT_TRUE(settled());
    EXPECT_EQ(form.message(),
              "Không rõ đã đổi mật khẩu hay chưa. Máy đã đăng xuất, hãy đăng nhập lại (thử mật khẩu mới trước).");
    EXPECT_TRUE(form.signInAgain());
    EXPECT_EQ(form.success(), "");
    form.signOut();
    EXPECT_TRUE(kxtest::runUntil([&] { return !signedIn(); }));
}

}  // namespace

// The sign-in and registration form against the stand-in service: what is checked
// before anything is sent, where the service's refusals show, where a sign-in leads, and
// the signed-out notice.
#include "auth_forms_fixture.h"

#include "services/session/auth_error_text.h"
#include "features/auth/auth_form_view_state.h"
#include "features/auth/register_error.h"
#include "../router/session_fixture.h"
#include "reader_tree.h"

#include <QAccessible>

#include <QtTest/QTest>

namespace {

using kxtest::await;
using kxtest::sampleEmail;
using kxtest::samplePassword;

// Most tests fill and submit through the form's state object, then read the messages from the page
// and the requests from the service's log. The page must be open first, since the state is reached
// through the view in it.
class SignInForm : public authformstest::AuthPagesTest {
protected:
    kx::AuthFormViewState* form() {
        // The lookup is repeated on each call, because a test may open several pages in turn and
        // each has its own view. It gives null when no form view is found.
        QQuickItem* view = find("auth-form-view");
        return view ? qobject_cast<kx::AuthFormViewState*>(view->property("formState").value<QObject*>()) : nullptr;
    }
    // Edits just the named fields and leaves the others as they were, so a test can correct one
    // field and submit again. The texts go straight to the state, without key presses or focus
    // changes.
    void fill(std::initializer_list<std::pair<const char*, QString>> texts) {
        for (const auto& [key, text] : texts)
            form()->edit(QString::fromLatin1(key), text);
    }
    // Submits and waits until the form is no longer busy.
    void submit() {
        // Also fits a submit that the form's checks stop: then nothing is sent and the wait ends
        // once the form is idle. A failed wait leaves this helper but not the calling test.
        form()->submit();
        ASSERT_TRUE(kxtest::runUntil([&] { return !form()->form()->busy(); }, 15000));
        kxtest::runFor(20);
    }
    QString generalError() { return form()->form()->generalErrorText(); }
};

TEST_F(SignInForm, EmptyLoginShowsBothMessagesAndSendsNothing) {
    ASSERT_TRUE(open("/dang-nhap"));
    click("auth-submit");
    kxtest::runFor(50);
    EXPECT_EQ(errorUnder("auth-field-email"), "Vui lòng nhập email hoặc tên đăng nhập.");
    EXPECT_EQ(errorUnder("auth-field-password"), "Vui lòng nhập mật khẩu.");
    EXPECT_TRUE(service->requestLog().isEmpty()) << "nothing was sent";
    page->grab("auth_login_phone_errors.png");

    // Typing clears that field's message only.
    typeInto("auth-field-email", "a");
    EXPECT_EQ(errorUnder("auth-field-email"), "");
    EXPECT_EQ(errorUnder("auth-field-password"), "Vui lòng nhập mật khẩu.");
}

TEST_F(SignInForm, LoginPasswordHasOnlyItsLengthLimit) {
    ASSERT_TRUE(open("/dang-nhap"));
    // One character over the limit of 200. The form refuses it by itself, so no auth request may
    // be in the log.
    fill({{"email", sampleEmail}, {"password", QString(201, u'x')}});
    submit();
    EXPECT_EQ(errorUnder("auth-field-password"), "Mật khẩu tối đa 200 ký tự.");
    EXPECT_TRUE(authLog().isEmpty());

    // 200 characters, and a short one, go to the service as typed.
    fill({{"password", QString(200, u'x')}});
    submit();
    EXPECT_EQ(errorUnder("auth-field-password"), "");
    ASSERT_EQ(sentTo("/auth/login").size(), 1);
    EXPECT_EQ(sentTo("/auth/login")[0].jsonBody().value("password").toString(), QString(200, u'x'));
    // The password is wrong for this account, so reaching the service shows as a refusal that
    // belongs to no field.
    EXPECT_FALSE(generalError().isEmpty()) << "the service's refusal shows above the button";
    EXPECT_FALSE(signedIn());
    // Signing in has no minimum length, unlike registering, so three characters are sent too and
    // the log grows from one request to two.
    fill({{"password", "abc"}});
    submit();
    EXPECT_EQ(sentTo("/auth/login").size(), 2);
}

TEST_F(SignInForm, SignedInUserGoesWhereTheyCameFrom) {
    ASSERT_TRUE(open("/dang-nhap?from=%2Fyeu-thich"));
    fill({{"email", sampleEmail}, {"password", samplePassword}});
    submit();
    EXPECT_TRUE(signedIn());
    // The from parameter is percent-encoded in the address: %2Fyeu-thich leads to /yeu-thich.
    EXPECT_EQ(router->location(), "/yeu-thich");
    EXPECT_EQ(generalError(), "");
}

TEST_F(SignInForm, AccountWithoutQuestionSetsOneFirst) {
    ASSERT_TRUE(open("/dang-nhap?from=%2Fyeu-thich"));
    // This account signs in with success but has no secret question yet, so it goes to the page
    // for setting one. The origin travels along in from, and is not lost by the detour.
    fill({{"email", "chuacauhoi@korvanta.test"}, {"password", samplePassword}});
    submit();
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(router->location(), "/cau-hoi-bi-mat?from=%2Fyeu-thich");
}

TEST_F(SignInForm, BusyFormTakesNoSecondSubmit) {
    // The reply is built in a lambda called on the spot, because its delay has to be set after
    // error() has made it. The 400 ms keep the form busy while the checks below run, which begin
    // after 30.
    service->script("POST", "/api/v1/auth/login",
                    [] {
                        auto reply = devservice::DevReply::error(401, "INVALID_CREDENTIALS", "Email hoặc mật khẩu chưa đúng.");
                        reply.delayMs = 400;
                        return reply;
                    }(),
                    1);
    ASSERT_TRUE(open("/dang-nhap"));
    fill({{"email", sampleEmail}, {"password", "sai-mat-khau"}});
    form()->submit();
    ASSERT_TRUE(form()->form()->busy());
    kxtest::runFor(30);
    // The fields, the forgot link and both tabs are disabled while sending, so neither the texts
    // nor the mode can change under a request on its way.
    for (const char* name : {"auth-field-email", "auth-field-password", "auth-forgot", "auth-tab-login", "auth-tab-register"})
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    EXPECT_TRUE(find("auth-submit")->property("loading").toBool());
    // The keyboard's "done" on the password and a second press do nothing.
    QQuickItem* password = find("auth-field-password");
    // The signal is raised directly, because a disabled field would not take the key press. With
    // the first submit and the one below there are three attempts, and the log must hold one
    // request.
    QMetaObject::invokeMethod(password, "submitted", Q_ARG(QString, "sai-mat-khau"));
    form()->submit();
    ASSERT_TRUE(kxtest::runUntil([&] { return !form()->form()->busy(); }));
    kxtest::runFor(50);
    EXPECT_EQ(sentTo("/auth/login").size(), 1);
    EXPECT_EQ(generalError(), "Email hoặc mật khẩu chưa đúng.");
    EXPECT_TRUE(find("auth-field-email")->isEnabled());
}

TEST_F(SignInForm, ModeSwitchClearsErrorsKeepsTextsAndRoute) {
    ASSERT_TRUE(open("/dang-nhap?from=%2Fda-tai"));
    // The password stays empty, so this submit fails on at least that field and leaves errors for
    // the mode switch to clear.
    fill({{"email", "khong-phai-email"}});
    submit();
    EXPECT_FALSE(form()->form()->fieldErrorMap().isEmpty());

    // Changing the mode resets the errors, since they were found by the other mode's checks, but
    // the typed email stays, both in the state and on the page. The route and its from parameter
    // stay too, so a later sign-in still knows where to go.
    click("auth-tab-register");
    EXPECT_EQ(form()->mode(), kx::AuthFormViewState::Register);
    EXPECT_TRUE(form()->form()->fieldErrorMap().isEmpty());
    EXPECT_EQ(form()->email(), "khong-phai-email");
    EXPECT_EQ(find("auth-field-email")->property("text").toString(), "khong-phai-email");
    EXPECT_EQ(router->location(), "/dang-nhap?from=%2Fda-tai");
    EXPECT_TRUE(shown("auth-field-name"));
    EXPECT_FALSE(shown("auth-forgot"));
    EXPECT_EQ(find("auth-submit")->property("label").toString(), "Tạo tài khoản");
    EXPECT_EQ(kxtest::attached(find("auth-tab-register"), "Accessible.selected").toBool(), true);

    // The tab of the current mode changes nothing.
    submit();
    // Registering with missing fields gives a fresh set of errors. The whole map is compared, so
    // pressing the tab that is already selected may neither clear nor alter an entry.
    const QVariantMap errors = form()->form()->fieldErrorMap();
    click("auth-tab-register");
    EXPECT_EQ(form()->form()->fieldErrorMap(), errors);
}

TEST_F(SignInForm, RegisterOpensInRegisterModeAndStaysOnItsRoute) {
    ASSERT_TRUE(open("/dang-ky"));
    EXPECT_EQ(form()->mode(), kx::AuthFormViewState::Register);
    EXPECT_TRUE(shown("auth-question-fieldset"));
    page->grab("auth_register_phone.png");
    // The route picks the mode the form opens in; afterwards the two are independent, and the
    // login mode stays under /dang-ky.
    click("auth-tab-login");
    EXPECT_EQ(form()->mode(), kx::AuthFormViewState::Login);
    EXPECT_EQ(router->location(), "/dang-ky");
}

TEST_F(SignInForm, TakenEmailShowsUnderTheEmailField) {
    ASSERT_TRUE(open("/dang-ky"));
    // The email belongs to the sample account, and the other fields are valid. The form has
    // nothing to object to, so the request is sent and the refusal comes from the service.
    fill({{"name", "Lâm Phong"}, {"email", sampleEmail}, {"password", "matkhau-moi-456"}, {"answer", "Mèo Mướp"}});
    submit();
    EXPECT_EQ(errorUnder("auth-field-email"), "Email này đã được dùng cho một tài khoản khác.");
    EXPECT_EQ(generalError(), "");
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(sentTo("/auth/register").size(), 1);
}

TEST_F(SignInForm, EmptyOwnQuestionShowsUnderItsField) {
    ASSERT_TRUE(open("/dang-ky"));
    fill({{"name", "Bạn Mới"}, {"email", "banmoi@korvanta.test"}, {"password", "matkhau-moi-456"}, {"answer", "abc"}});
    // Index -1 stands for an own question and brings up the field to type it in. That field is
    // left empty, which is the fault under test.
    form()->chooseQuestion(-1);
    kxtest::runFor(20);
    ASSERT_TRUE(shown("auth-field-question"));
    submit();
    EXPECT_FALSE(errorUnder("auth-field-question").isEmpty());
    EXPECT_FALSE(shown("auth-question-error")) << "not under the picker";
    EXPECT_TRUE(sentTo("/auth/register").isEmpty());
    // Adds a password that is too short, so that the grabbed picture has more than the question's
    // message. Nothing is asserted about this submit.
    fill({{"password", "ngan"}});
    submit();
    page->grab("auth_register_own_question_errors.png");

    // A preset again: the question's message goes with the choice.
    form()->chooseQuestion(1);
    EXPECT_EQ(form()->form()->fieldError("question"), std::nullopt);
    EXPECT_FALSE(shown("auth-field-question"));
}

TEST_F(SignInForm, NewAccountIsSignedInAndLeavesThePage) {
    ASSERT_TRUE(open("/dang-ky?from=%2Fyeu-thich"));
    // The service's own questions replace the built-in ones once they come.
    ASSERT_TRUE(kxtest::runUntil([&] { return !sentTo("/auth/suggested-questions").isEmpty(); }));
    kxtest::runFor(100);
    // The text at index 2 is kept and compared with the request body, so the test holds whatever
    // questions the service offers.
    const QString chosen = form()->questions().value(2);
    fill({{"name", "Bạn Mới"}, {"email", "banmoi@korvanta.test"}, {"password", "matkhau-moi-456"}, {"answer", "Kim Đồng"}});
    form()->chooseQuestion(2);
    submit();
    EXPECT_EQ(generalError(), "");
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(router->location(), "/yeu-thich");
    ASSERT_EQ(sentTo("/auth/register").size(), 1);
    EXPECT_EQ(sentTo("/auth/register")[0].jsonBody().value("question").toString(), chosen);
}

TEST_F(SignInForm, ForgotLinkCarriesTheOrigin) {
    ASSERT_TRUE(open("/dang-nhap?from=%2Fyeu-thich"));
    // A real click, because the address is put together by the link and not by the form's submit.
    click("auth-forgot");
    EXPECT_EQ(router->location(), "/quen-mat-khau?from=%2Fyeu-thich");
    EXPECT_TRUE(router->canPop()) << "pushed";
}

TEST_F(SignInForm, AfterARevocationTheSignInPageSaysSo) {
    ASSERT_TRUE(open("/dang-nhap"));
    // A live session has to exist first, otherwise there would be nothing for the reset to end.
    fill({{"email", sampleEmail}, {"password", samplePassword}});
    submit();
    ASSERT_TRUE(signedIn());

    // The password is reset elsewhere: the service ends every session of the account.
    kx::ApiClient::PostOptions reset;
    // Sent without the session, as a device that is not signed in would do it, and under another
    // device id.
    reset.auth = false;
    reset.body = QJsonObject{{"email", sampleEmail}, {"answer", "Mèo Mướp"}, {"newPassword", "matkhau-moi-456"},
                             {"deviceId", "device-2"}};
    await(api->post(QStringLiteral("/auth/forgot/reset"), reset));
    // The app does not learn of the reset by itself here; it finds its session ended when it
    // checks it again. The wait below is for that result to reach the session state.
    await(container().notifier(kx::sessionControllerProvider).revalidate());
    ASSERT_TRUE(kxtest::runUntil([&] { return !signedIn(); }));

    // The page is opened anew, since the notice is about the session that ended before this page
    // was shown.
    ASSERT_TRUE(open("/dang-nhap"));
    ASSERT_TRUE(shown("auth-signed-out-notice"));
    EXPECT_EQ(find("auth-signed-out-message")->property("text").toString(),
              "Phiên đăng nhập đã kết thúc trên thiết bị này");
}

// A submit that fails on a field, by the form's own checks or by the service, takes the
// focus to the first field at fault, on the phone and on the desktop page: the field's
// description is its error, and the error is an alert. Sent by a field's Enter, the focus
// goes from there straight to the field at fault when the checks fail, and by way of the
// busy submit button when the service refuses.
class SignInFormFocus : public SignInForm, public ::testing::WithParamInterface<kx::DeviceKind> {
protected:
    // The parameter replaces the fixture's device kind, so each test of this class runs once with
    // the phone layout and once with the desktop one.
    kx::DeviceKind deviceKind() const override { return GetParam(); }
};

TEST_P(SignInFormFocus, AnErrorTakesTheFocusToTheFieldAtFault) {
    // One row holds the whole run: the texts to fill in, the control that has the focus when Enter
    // is pressed, the field expected to be at fault with its message, and the way the focus takes
    // there.
    struct Case {
        const char* name;
        const char* route;
        std::vector<std::pair<const char*, QString>> texts;
        bool ownQuestion;
        const char* sentFrom;
        const char* field;
        QString error;
        QStringList focusPath;  // every control the focus goes to after the key
    };
    const QString button = QStringLiteral("auth-submit");
    const QString fresh = QStringLiteral("matkhau-moi-456");
    // An empty path means the focus was already on the field at fault: a password of 201
    // characters sent from the password field moves nothing. The taken email is the one row that
    // reaches the service, so its path first stops at the submit button and then goes to the
    // email.
    const Case cases[] = {
        {"nothing typed", "/dang-nhap", {}, false, "auth-submit", "auth-field-email",
         "Vui lòng nhập email hoặc tên đăng nhập.", {"auth-field-email"}},
        {"password too long", "/dang-nhap", {{"email", sampleEmail}, {"password", QString(201, u'x')}}, false,
         "auth-field-password", "auth-field-password", "Mật khẩu tối đa 200 ký tự.", {}},
        {"no name", "/dang-ky", {{"email", "banmoi@korvanta.test"}, {"password", fresh}, {"answer", "abc"}}, false,
         "auth-field-answer", "auth-field-name", "Vui lòng nhập tên.", {"auth-field-name"}},
        {"no own question", "/dang-ky",
         {{"name", "Bạn Mới"}, {"email", "banmoi@korvanta.test"}, {"password", fresh}, {"answer", "abc"}}, true,
         "auth-submit", "auth-field-question", "Vui lòng chọn hoặc nhập câu hỏi bí mật.", {"auth-field-question"}},
        {"short answer", "/dang-ky", {{"name", "Bạn Mới"}, {"email", "banmoi@korvanta.test"}, {"password", fresh}, {"answer", "ab"}},
         false, "auth-field-answer", "auth-field-answer", "Câu trả lời cần ít nhất 3 ký tự.", {}},
        {"email taken", "/dang-ky", {{"name", "Lâm Phong"}, {"email", sampleEmail}, {"password", fresh}, {"answer", "Mèo Mướp"}},
         false, "auth-field-answer", "auth-field-email", "Email này đã được dùng cho một tài khoản khác.",
         {button, "auth-field-email"}},
    };
    const QSize size = GetParam() == kx::DeviceKind::desktop ? QSize(1280, 800) : QSize(390, 844);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with a newly opened page, so no text, error or focus is carried over
        // from the row before.
        ASSERT_TRUE(open(QString::fromLatin1(c.route), size));
        for (const auto& [key, text] : c.texts)
            form()->edit(QString::fromLatin1(key), text);
        // Leaves the own question empty, which is what the row expects to fail on.
        if (c.ownQuestion)
            form()->chooseQuestion(-1);
        kxtest::runFor(20);
        QQuickItem* from = find(c.sentFrom);
        ASSERT_NE(from, nullptr);
        // A field offers its inner text item as "input"; the button has no such property, which
        // gives null, and then the control itself takes the focus.
        QQuickItem* fromInput = from->property("input").value<QQuickItem*>();
        (fromInput ? fromInput : from)->forceActiveFocus(Qt::TabFocusReason);
        QStringList path;
        // Connected after the starting focus is set, so the path begins with the first move the
        // key causes. The handler climbs from the focused item to the field or button around it,
        // and records a name only when it differs from the last one, so moves inside one field
        // count once.
        const QMetaObject::Connection watch =
            QObject::connect(&page->view(), &QQuickWindow::activeFocusItemChanged, &page->view(), [&] {
                QQuickItem* at = page->view().activeFocusItem();
                // A field's text input stands for its field.
                while (at && at->objectName() != button && !at->objectName().startsWith(u"auth-field-"))
                    at = at->parentItem();
                // A focus that is nowhere on the form, or gone, is recorded too, so a short detour
                // out of the form makes the comparison fail.
                const QString name = at ? at->objectName() : QStringLiteral("(elsewhere)");
                if (path.isEmpty() || path.last() != name)
                    path << name;
            });
        kxtest::pressKey(&page->view(), Qt::Key_Return);
        // Waits for the message and not for the busy flag, as this suits both kinds of row: the
        // form's checks answer at once, the service later.
        ASSERT_TRUE(kxtest::runUntil([&] { return errorUnder(c.field) == c.error; }, 15000))
            << errorUnder(c.field).toStdString();
        kxtest::runFor(20);
        // The handler refers to path, which ends with this pass of the loop while the window lives
        // on until the next page is opened. It must be cut off before then.
        QObject::disconnect(watch);
        EXPECT_EQ(path, c.focusPath);
        // The focus must be in the text item itself, so that typing can correct the fault right
        // away.
        QQuickItem* input = find(c.field)->property("input").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return input->hasActiveFocus(); }))
            << "focus on "
            << (page->view().activeFocusItem() ? page->view().activeFocusItem()->objectName().toStdString() : "nothing");
        // A screen reader meets the text item and not the field around it, so the error has to be
        // the description of that inner item.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(input);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Description), c.error);
        EXPECT_TRUE(kxtest::faultTold(QAccessible::queryAccessibleInterface(&page->view()), node, c.error));
    }
}

// A refusal that is no field's ("Email hoặc mật khẩu chưa đúng.") leaves the focus on
// the submit button, which held it while the form sent.
TEST_P(SignInFormFocus, AGeneralRefusalLeavesTheFocusOnTheButton) {
    const QSize size = GetParam() == kx::DeviceKind::desktop ? QSize(1280, 800) : QSize(390, 844);
    ASSERT_TRUE(open("/dang-nhap", size));
    fill({{"email", sampleEmail}, {"password", "sai-mat-khau"}});
    kxtest::runFor(20);
    // Sent by the password field's Enter.
    QQuickItem* password = find("auth-field-password")->property("input").value<QQuickItem*>();
    // The password field is disabled while the form sends, so it cannot keep the focus; the button
    // takes it over and has to hold it after the refusal.
    password->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&page->view(), Qt::Key_Return);
    QQuickItem* submit = find("auth-submit");
    // The general message is the sign that the reply has been handled. The extra time after it
    // would let a late focus move show up before the check.
    ASSERT_TRUE(kxtest::runUntil([&] { return !generalError().isEmpty(); }, 15000));
    kxtest::runFor(50);
    // Asked of the button itself, which has the focus directly and not through an inner input as
    // the fields do.
    EXPECT_TRUE(submit->hasActiveFocus())
        << "focus on "
        << (page->view().activeFocusItem() ? page->view().activeFocusItem()->objectName().toStdString() : "nothing");
}

// The keyboard's "next" moves the typing on to the next field's text, also when that
// field's show/hide toggle was the last of it to hold the focus.
TEST_F(SignInForm, NextGoesToTheNextFieldsTextPastItsToggle) {
    struct Case {
        const char* route;
        const char* from;
        const char* to;
    };
    // The two rows that lead to a password field are the ones where a toggle can get in the way;
    // the name and email row covers the plain move.
    const Case cases[] = {
        {"/dang-nhap", "auth-field-email", "auth-field-password"},
        {"/dang-ky", "auth-field-name", "auth-field-email"},
        {"/dang-ky", "auth-field-email", "auth-field-password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.from);
        ASSERT_TRUE(open(QString::fromLatin1(c.route)));
        // The next field's toggle (where it has one) holds its focus for a moment first.
        for (QQuickItem* item : find(c.to)->findChildren<QQuickItem*>(QStringLiteral("kx-password-toggle"))) {
            if (item->isVisible())
                item->forceActiveFocus(Qt::TabFocusReason);
        }
        // The focus then leaves the toggle for the field the key is pressed in, so the toggle is
        // merely the last place the next field remembers.
        QQuickItem* from = find(c.from)->property("input").value<QQuickItem*>();
        ASSERT_NE(from, nullptr);
        from->forceActiveFocus(Qt::TabFocusReason);
        // Return in a field that is not the last moves on and does not submit, which is why no
        // service reply is waited for.
        kxtest::pressKey(&page->view(), Qt::Key_Return);
        kxtest::runFor(20);
        EXPECT_TRUE(find(c.to)->property("input").value<QQuickItem*>()->hasActiveFocus())
            << "focus on "
            << (page->view().activeFocusItem() ? page->view().activeFocusItem()->objectName().toStdString() : "nothing");
    }
}

// Gives readable names instead of numbers, such as
// Layouts/SignInFormFocus.AnErrorTakesTheFocusToTheFieldAtFault/phone, which can be used in a test
// filter.
INSTANTIATE_TEST_SUITE_P(Layouts, SignInFormFocus, ::testing::Values(kx::DeviceKind::phone, kx::DeviceKind::desktop),
                         [](const ::testing::TestParamInfo<kx::DeviceKind>& info) {
                             return info.param == kx::DeviceKind::desktop ? std::string("desktop") : std::string("phone");
                         });

// Where each refusal of a registration shows.
TEST(RegisterErrors, FieldsForTheirCodesGeneralOtherwise) {
    // An empty field means that the refusal belongs to no single input and goes to the form's
    // general message.
    struct Case {
        const char* code;
        std::optional<QString> field;
    };
    const Case cases[] = {{"EMAIL_TAKEN", "email"},
                          {"PASSWORD_TOO_LONG", "password"},
                          {"ANSWER_TOO_SHORT", "answer"},
                          {"INVALID_INPUT", std::nullopt},
                          {"RATE_LIMITED", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The status is 400 for each row, RATE_LIMITED included, so the placement is shown to
        // follow from the code.
        const kx::ApiException error(QString::fromLatin1(c.code), QStringLiteral("Lời của dịch vụ."), 400);
        const kx::RegisterErrorPlacement placement = kx::mapRegisterError(std::make_exception_ptr(error));
        EXPECT_EQ(placement.field, c.field);
        // The expected text is worked out from the same error, so this checks that the mapping
        // uses the shared wording, not what that wording is.
        EXPECT_EQ(placement.text, kx::authErrorText(error));
    }
    // An exception that is no ApiException has neither code nor service message, so it gets a
    // fixed text and no field. Its own "x" must not reach the user.
    const kx::RegisterErrorPlacement other = kx::mapRegisterError(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(other, (kx::RegisterErrorPlacement{std::nullopt, "Có lỗi xảy ra, thử lại sau."}));
}

// The notice of how the last session ended, over a session that starts signed out.
class SignedOutNotice : public ::testing::Test {
protected:
    // Can be called several times in one test; each call replaces the session, the router and the
    // page together.
    void load(kx::SessionState state, QSize size = QSize(390, 844), kx::DeviceKind kind = kx::DeviceKind::phone) {
        // The page goes first, because it was loaded from the router of the scope's container and
        // must not outlive it. The scope is emptied before the new one is made: a plain assignment
        // would build the new scope while the old one is still there, and the old one's end would
        // then put back an earlier container under the new page.
        page.reset();
        scope.reset();  // a scope puts back the container it found
        scope = std::make_unique<kxtest::DeviceScope>(kind, false,
                                                      std::vector<kx::Override>{routertest::sessionStartingAs(state)});
        // Read from the new scope's container, so the page comes from the router that belongs to
        // the session state given here.
        kx::Router* router = scope->container().read(kx::routerProvider);
        router->go("/dang-nhap");
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(page->load(router->currentEntry()->page.component, router->currentEntry()->page.properties))
            << page->errors().toStdString();
        kxtest::runFor(20);
    }
    // Asks whether the notice is visible on the page, so a notice that exists but is hidden counts
    // as absent.
    bool noticeShown() {
        return authformstest::shownIn(*page, "auth-signed-out-notice") != nullptr;
    }

    // Declared before the page, so at the end of a test the page is destroyed first, in the same
    // order as in load().
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
};

TEST_F(SignedOutNotice, OnlyInLoginModeAndOnlyWithAMessage) {
    load(kx::SignedOut::revoked());
    ASSERT_TRUE(noticeShown());
    EXPECT_EQ(authformstest::shownIn(*page, "auth-signed-out-message")->property("text").toString(),
              "Phiên đăng nhập đã kết thúc trên thiết bị này");
    // The alert role lets a screen reader announce the notice without the user having to find it.
    EXPECT_EQ(kxtest::attached(authformstest::shownIn(*page, "auth-signed-out-notice"), "Accessible.role").toInt(),
              int(QAccessible::AlertMessage));
    page->grab("auth_login_signed_out_notice.png");
    // Changing to the register mode hides the notice although the session state is still the same.
    kxtest::clickItem(&page->view(), authformstest::shownIn(*page, "auth-tab-register"));
    EXPECT_FALSE(noticeShown());

    // Signing out by hand and starting without a session are both signed-out states as well, but
    // they have nothing to report, so the state alone must not bring up the notice.
    load(kx::SignedOut::manual());
    EXPECT_FALSE(noticeShown());
    load(kx::SignedOut::atStartUp());
    EXPECT_FALSE(noticeShown());
}

TEST_F(SignedOutNotice, DesktopToo) {
    // Uses a different reason than the phone test, so a locked account is covered as well; the
    // wording is left unchecked here.
    load(kx::SignedOut::locked(), QSize(1280, 800), kx::DeviceKind::desktop);
    EXPECT_TRUE(noticeShown());
}

}  // namespace

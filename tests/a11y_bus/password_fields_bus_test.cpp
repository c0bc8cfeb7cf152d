// Password fields as a screen reader meets them: over the accessibility bus (AT-SPI),
// through Qt's bridge, which in-process checks of the accessible interfaces do not cross.
// Each view that holds one (sign-in, register, the forgotten password's last step, the
// security page) is opened in the router's view over the real session and the stand-in
// service; password_fields.py then finds its password fields on the bus by name, focuses
// each through its action, types into it with real key presses and checks that the bus
// gives only the mask, also after showing and hiding the text again.
// Runs under atspi_run.sh (ctest -R password_fields_atspi); run plainly, it skips.
#include "../auth_steps/auth_step_fixture.h"

#include "features/auth/forgot_password_state.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

using authsteps::samplePassword;

const QString sampleAccount = QStringLiteral("lamphong@korvanta.test");

class PasswordFieldsOnTheBus;

struct BusView {
    const char* name;
    // Opens the view in the fixture's router view; fails the test when it cannot.
    std::function<void(PasswordFieldsOnTheBus&)> open;
    // Its shown password fields' names, in the accessibility tree's order.
    QStringList fields;
    // A window that shows them all.
    QSize size = QSize(1280, 900);
};

void PrintTo(const BusView& view, std::ostream* os) {
    *os << view.name;
}

class PasswordFieldsOnTheBus : public authsteps::AuthStepFlow, public ::testing::WithParamInterface<BusView> {
public:
    void SetUp() override {
        authsteps::AuthStepFlow::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb") || qEnvironmentVariable("KORVANTA_ATSPI_BUS") != "1")
            GTEST_SKIP() << "needs X and the accessibility bus (ctest -R password_fields_atspi)";
    }

    // What the views' openers below do.
    void signInAs(const QString& login) { ASSERT_EQ(signIn(login, samplePassword), std::nullopt); }

    void go(const QString& location) {
        router->go(location);
        ASSERT_TRUE(at(location)) << router->location().toStdString();
    }

    void waitFor(const QString& objectName) {
        ASSERT_TRUE(waitShown(objectName, 15000)) << objectName.toStdString() << " at "
                                                  << router->location().toStdString();
    }

    kx::ForgotPasswordState* wizard() {
        QQuickItem* screen = shown(QStringLiteral("forgot-password-screen"));
        return screen ? qobject_cast<kx::ForgotPasswordState*>(screen->property("wizard").value<QObject*>()) : nullptr;
    }

    // Runs the bus checker on the shown view while this process answers the bus; its
    // output goes with a failure.
    void checkOnTheBus(const QStringList& fields) {
        view->settle(10000);
        view->view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view->view(), 10000)) << "the window never held the keyboard";
        QProcess checker;
        checker.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{kxtest::besideTest(__FILE__, QStringLiteral("password_fields.py")).toLocalFile(),
                              QCoreApplication::applicationName()};
        checker.start(QStringLiteral("/usr/bin/python3"), arguments + fields);
        ASSERT_TRUE(checker.waitForStarted(10000)) << checker.errorString().toStdString();
        const bool ended = kxtest::runUntil([&] { return checker.state() == QProcess::NotRunning; }, 120000);
        if (!ended) {
            checker.kill();
            checker.waitForFinished(5000);
        }
        const std::string output = checker.readAll().toStdString();
        ASSERT_TRUE(ended) << "the bus checker did not end within 120 s\n" << output;
        ASSERT_EQ(checker.exitStatus(), QProcess::NormalExit) << output;
        ASSERT_EQ(checker.exitCode(), 0) << output;
        // The fields as the bus gave them, for the log.
        std::printf("%s", output.c_str());
    }
};

TEST_P(PasswordFieldsOnTheBus, NamedAndMaskedWhileHidden) {
    startApp(kx::DeviceKind::desktop, GetParam().size);
    ASSERT_FALSE(HasFatalFailure());
    GetParam().open(*this);
    ASSERT_FALSE(HasFatalFailure());
    checkOnTheBus(GetParam().fields);
}

const BusView busViews[] = {
    {"SignIn",
     [](PasswordFieldsOnTheBus& t) { t.waitFor(QStringLiteral("auth-field-password")); },
     {QStringLiteral("Mật khẩu")}},
    {"Register",
     [](PasswordFieldsOnTheBus& t) {
         t.go(QStringLiteral("/dang-ky"));
         ASSERT_FALSE(t.HasFatalFailure());
         t.waitFor(QStringLiteral("auth-field-name"));
     },
     {QStringLiteral("Mật khẩu")}},
    {"ResetsForgottenPassword",
     [](PasswordFieldsOnTheBus& t) {
         t.go(QStringLiteral("/quen-mat-khau"));
         ASSERT_FALSE(t.HasFatalFailure());
         t.waitFor(QStringLiteral("forgot-password-screen"));
         ASSERT_FALSE(t.HasFatalFailure());
         kx::ForgotPasswordState* wizard = t.wizard();
         ASSERT_NE(wizard, nullptr);
         wizard->edit(QStringLiteral("email"), sampleAccount);
         wizard->toStep2();
         ASSERT_TRUE(kxtest::runUntil([&] { return wizard->step() == 2; }, 15000)) << "no question for the account";
         wizard->edit(QStringLiteral("answer"), QStringLiteral("Mèo Mướp"));
         wizard->toStep3();
         ASSERT_EQ(wizard->step(), 3);
         t.waitFor(QStringLiteral("auth-field-password2"));
     },
     {QStringLiteral("Mật khẩu mới"), QStringLiteral("Nhập lại mật khẩu mới")}},
    {"SecurityPage",
     [](PasswordFieldsOnTheBus& t) {
         t.signInAs(sampleAccount);
         ASSERT_FALSE(t.HasFatalFailure());
         t.go(QStringLiteral("/bao-mat"));
         ASSERT_FALSE(t.HasFatalFailure());
         t.waitFor(QStringLiteral("sq-password"));
         t.waitFor(QStringLiteral("delete-account-password"));
     },
     {QStringLiteral("Mật khẩu hiện tại"), QStringLiteral("Mật khẩu mới"), QStringLiteral("Nhập lại"),
      QStringLiteral("Mật khẩu hiện tại"), QStringLiteral("Nhập mật khẩu để xác nhận")},
     QSize(1700, 1050)},
};

INSTANTIATE_TEST_SUITE_P(Views, PasswordFieldsOnTheBus, ::testing::ValuesIn(busViews),
                         [](const ::testing::TestParamInfo<BusView>& info) { return std::string(info.param.name); });

}  // namespace

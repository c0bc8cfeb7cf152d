// Pictures of the step screens on the phone, desktop and TV layouts, saved under the
// test output folder for people to look at, with the checks each layout's frame makes.
#include "auth_step_fixture.h"

namespace {

struct StepScreenForm {
    const char* name;
    kx::DeviceKind kind;
    QSize size;
};
const StepScreenForm stepScreenForms[] = {
    {"phone", kx::DeviceKind::desktop, QSize(390, 844)},
    {"desktop", kx::DeviceKind::desktop, QSize(1280, 800)},
    {"tv", kx::DeviceKind::tv, QSize(1280, 720)},
};

class AuthStepScreens : public authsteps::AuthStepFlow {
protected:
    // On TV the page's first button takes the focus.
    void expectFirstFocus(const StepScreenForm& form, const QString& button) {
        if (form.kind != kx::DeviceKind::tv)
            return;
        ASSERT_TRUE(kxtest::activate(view->view()));
        EXPECT_TRUE(kxtest::runUntil([&] { return view->view().activeFocusItem() == shown(button); }))
            << button.toStdString() << " has the focus: "
            << (view->view().activeFocusItem() ? view->view().activeFocusItem()->objectName().toStdString() : "none");
    }
    void grab(const StepScreenForm& form, const char* screen) {
        kxtest::runFor(300);
        view->grab(QStringLiteral("auth_step_%1_%2.png").arg(QLatin1String(screen), QLatin1String(form.name)));
    }
};

TEST_F(AuthStepScreens, DeviceLimitPendingAndEmpty) {
    for (const StepScreenForm& form : stepScreenForms) {
        SCOPED_TRACE(form.name);
        startApp(form.kind, form.size);
        ASSERT_EQ(signIn(QStringLiteral("dumay@korvanta.test")), std::nullopt);
        ASSERT_TRUE(waitShown("auth-replace-device"));
        if (form.kind != kx::DeviceKind::tv) {
            ASSERT_TRUE(waitShown("auth-slot-list"));
            EXPECT_EQ(kxtest::attached(shown("auth-slot-list"), "Accessible.name").toString(), "Thiết bị muốn đăng xuất");
            EXPECT_LE(shown("auth-slot-list")->width(), 420);
        }
        expectFirstFocus(form, "auth-replace-device");
        grab(form, "device_limit");

        router->pop();
        ASSERT_TRUE(kxtest::runUntil([&] { return !pending(); }));
        router->push("/gioi-han-thiet-bi");
        ASSERT_TRUE(waitShown(form.kind == kx::DeviceKind::tv ? "auth-tv-login" : "kx-empty-action"));
        expectFirstFocus(form, "auth-tv-login");
        grab(form, "device_limit_empty");
    }
}

TEST_F(AuthStepScreens, ForcedChangeAndQuestionCard) {
    for (const StepScreenForm& form : stepScreenForms) {
        SCOPED_TRACE(form.name);
        startApp(form.kind, form.size);
        // Both flags again for every layout.
        auth->accounts().find("doimatkhau@korvanta.test")->mustChangePassword = true;
        ASSERT_EQ(signIn(QStringLiteral("doimatkhau@korvanta.test")), std::nullopt);
        ASSERT_TRUE(waitShown(form.kind == kx::DeviceKind::tv ? "force-pw-recheck" : "force-pw-form"));
        if (form.kind != kx::DeviceKind::tv) {
            const qreal width = shown("force-pw-form")->width();
            if (QString(form.name) == "desktop")
                EXPECT_LE(width, 460);
            else
                EXPECT_GT(width, 300);
            // Desktop cards put the submit button at the right, phone cards across the card.
            QQuickItem* submit = shown("chpw-submit");
            const qreal right = submit->mapToItem(shown("force-pw-form"), QPointF(submit->width(), 0)).x();
            if (QString(form.name) == "desktop")
                EXPECT_LT(submit->width(), width / 2);
            else
                EXPECT_GT(submit->width(), width / 2);
            EXPECT_GT(right, width - 40);
        }
        expectFirstFocus(form, "force-pw-recheck");
        grab(form, "force_password");

        auth->accounts().find("doimatkhau@korvanta.test")->mustChangePassword = false;
        kxtest::await(container->notifier(kx::sessionControllerProvider).revalidate());
        ASSERT_TRUE(waitShown(form.kind == kx::DeviceKind::tv ? "auth-tv-recheck" : "auth-security-dialog"));
        if (QString(form.name) == "desktop")
            EXPECT_LE(shown("auth-security-dialog")->width(), 388);
        expectFirstFocus(form, "auth-tv-recheck");
        grab(form, "security_question");
        kxtest::await(container->notifier(kx::sessionControllerProvider).logout());
    }
}

}  // namespace

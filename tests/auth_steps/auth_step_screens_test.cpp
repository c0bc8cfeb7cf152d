// Pictures of the step screens on the phone, desktop and TV layouts, saved under the
// test output folder for people to look at, with the checks each layout's frame makes.
#include "auth_step_fixture.h"
#include "reader_tree.h"

#include <QAccessible>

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

// The security-question card as a screen reader and a keyboard find it (accessibility on,
// as with a reader running), on the phone and desktop layouts: one dialog, named by its
// heading and modal; the focus starts on the card and Tab goes round it without leaving;
// the keeper leaves the question's drop-down open and in focus while its list shows.
TEST_F(AuthStepScreens, QuestionCardReadAsOneModalDialogThatKeepsTheFocus) {
    for (const StepScreenForm& form : stepScreenForms) {
        if (form.kind == kx::DeviceKind::tv)
            continue;  // a page of TV buttons there, not a card
        SCOPED_TRACE(form.name);
        startApp(form.kind, form.size);
        ASSERT_EQ(signIn(QStringLiteral("chuacauhoi@korvanta.test")), std::nullopt);
        ASSERT_TRUE(waitShown("auth-security-dialog"));
        ASSERT_TRUE(kxtest::activate(view->view()));
        QQuickWindow* window = &view->view();
        QQuickItem* card = shown("auth-security-dialog");
        const auto focusOnCard = [&] {
            QQuickItem* focus = window->activeFocusItem();
            return focus && card->isAncestorOf(focus);
        };
        ASSERT_TRUE(kxtest::runUntil(focusOnCard)) << "the focus starts on the card";

        QAccessible::setActive(true);
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        const QList<QAccessibleInterface*> dialogs = kxtest::readableWithRole(root, QAccessible::Dialog);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.first()->text(QAccessible::Name), QStringLiteral("Đặt câu hỏi bí mật"));
        EXPECT_TRUE(dialogs.first()->state().modal);

        for (int step = 0; step < 16; ++step) {
            kxtest::pressKey(window, step < 8 ? Qt::Key_Tab : Qt::Key_Backtab);
            kxtest::runFor(20);
            ASSERT_TRUE(focusOnCard()) << "Tab left the card at step " << step;
        }

        QQuickItem* picker = shown("auth-question-picker");
        QObject* list = picker->property("popup").value<QObject*>();
        ASSERT_NE(list, nullptr);
        picker->forceActiveFocus();
        kxtest::pressKey(window, Qt::Key_Space);
        ASSERT_TRUE(kxtest::runUntil([&] { return list->property("opened").toBool(); }));
        kxtest::runFor(1000);  // the card's keeper looks more than once meanwhile
        EXPECT_TRUE(list->property("visible").toBool()) << "the list stays open";
        EXPECT_TRUE(picker->hasActiveFocus()) << "the drop-down keeps the focus while its list is open";
        kxtest::pressKey(window, Qt::Key_Escape);
        ASSERT_TRUE(kxtest::runUntil([&] { return !list->property("visible").toBool(); }));
        EXPECT_TRUE(kxtest::runUntil([&] { return picker->hasActiveFocus(); })) << "back on the drop-down";
        QAccessible::setActive(false);
        kxtest::await(container->notifier(kx::sessionControllerProvider).logout());
    }
}

}  // namespace

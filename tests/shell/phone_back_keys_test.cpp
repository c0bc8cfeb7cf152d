// The phone layout's system back in a window: Escape and Alt+Left go back when the page
// leaves them unused (the sign-in page opened from the account tab goes home, a pushed
// page pops), a page that uses Back keeps it, and the sign-in page offers its own back
// button. Elsewhere the keys change nothing.
#include "../router/session_fixture.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"
#include "platform/router/route_location.h"
#include "ui/nav/phone_back_keys.h"

#include <QAccessible>

namespace {

using shelltest::RoutedShell;

TEST(PhoneBackKeys, EscapeAndAltLeftStandForTheSystemBack) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> back;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, Qt::Key_Escape},
        {Qt::Key_Escape, Qt::KeypadModifier, Qt::Key_Escape},
        {Qt::Key_Left, Qt::AltModifier, Qt::Key_Back},
        {Qt::Key_Back, Qt::NoModifier, Qt::Key_Back},
        {Qt::Key_Left, Qt::NoModifier, std::nullopt},
        {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Right, Qt::AltModifier, std::nullopt},
        {Qt::Key_Backspace, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::windowBackKey(c.key, c.modifiers), c.back) << c.key << " " << int(c.modifiers);
}

struct SignedOutPhone {
    explicit SignedOutPhone(QSize size)
        : device(kx::DeviceKind::desktop, shelltest::features(true, true), {routertest::sessionStartingAs(kx::SignedOut{})}),
          fixture(size) {
        kx::applyAppFont();
        loaded = fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("PhoneBackFrame.qml")));
        if (loaded)
            kxtest::activate(fixture.view());
        settle();
    }
    void settle() { shelltest::settleShellView(fixture); }
    kx::Router& router() { return device.router(); }
    QString path() { return kx::RouteLocation::parse(router().location()).path; }
    QQuickItem* shown(const QString& name) { return kxtest::visibleInWindow(fixture.view(), name); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        kxtest::pressKey(&fixture.view(), key, modifiers);
        settle();
    }

    shelltest::ShellDevice device;
    kxtest::QmlViewFixture fixture;
    bool loaded = false;
};

TEST(PhoneBackKeys, TheSignedOutAccountTabIsNoDeadEnd) {
    // This build's desktop window below 720 wide gets the phone layout.
    SignedOutPhone phone(QSize(480, 844));
    ASSERT_TRUE(phone.loaded) << phone.fixture.errors().toStdString();

    // The account tab, signed out, leads to the sign-in page in place of home.
    phone.router().go(QStringLiteral("/tai-khoan"));
    phone.settle();
    ASSERT_NE(phone.shown("auth-form-phone"), nullptr) << phone.router().location().toStdString();
    QQuickItem* back = phone.shown("auth-back");
    ASSERT_NE(back, nullptr) << "the phone sign-in page offers a back button";
    EXPECT_EQ(kxtest::accessibleName(back), QStringLiteral("Quay lại"));
    // Clear of the heading below it.
    const QQuickItem* heading = phone.shown("auth-heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_LT(back->mapToScene(QPointF(0, back->height())).y(), heading->mapToScene(QPointF(0, 0)).y());
    phone.fixture.grab(QStringLiteral("phone_sign_in_back.png"));

    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Alt+Left", Qt::Key_Left, Qt::AltModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // Nothing to go back to: home.
        phone.router().go(QStringLiteral("/tai-khoan"));
        phone.settle();
        ASSERT_EQ(phone.path(), QStringLiteral("/dang-nhap"));
        phone.press(k.key, k.modifiers);
        EXPECT_EQ(phone.path(), QStringLiteral("/")) << phone.router().location().toStdString();

        // Opened over another page: back to it.
        phone.router().go(QStringLiteral("/the-loai"));
        phone.router().push(QStringLiteral("/dang-nhap"));
        phone.settle();
        ASSERT_NE(phone.shown("auth-form-phone"), nullptr);
        phone.press(k.key, k.modifiers);
        EXPECT_EQ(phone.path(), QStringLiteral("/the-loai"));

        // A first page other than home goes home; home stays.
        phone.press(k.key, k.modifiers);
        EXPECT_EQ(phone.path(), QStringLiteral("/"));
        phone.press(k.key, k.modifiers);
        EXPECT_EQ(phone.path(), QStringLiteral("/"));
        EXPECT_EQ(phone.device.exits(), 0) << "a key never closes the window";
    }

    // The page's own button leaves too.
    phone.router().go(QStringLiteral("/tai-khoan"));
    phone.settle();
    kxtest::clickItem(&phone.fixture.view(), phone.shown("auth-back"));
    phone.settle();
    EXPECT_EQ(phone.path(), QStringLiteral("/"));
}

TEST(PhoneBackKeys, APageThatUsesBackKeepsItAndTheDesktopIsLeftAlone) {
    SignedOutPhone phone(QSize(480, 844));
    ASSERT_TRUE(phone.loaded) << phone.fixture.errors().toStdString();
    phone.router().go(QStringLiteral("/the-loai"));
    phone.settle();

    // A focused item that takes Back (as Alt+Left reaches it) and Escape: nothing else happens.
    QQuickItem taker(phone.fixture.root());
    struct Taker : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress)
                return false;
            keys.append(static_cast<QKeyEvent*>(event)->key());
            event->accept();
            return true;
        }
    } taken;
    taker.installEventFilter(&taken);
    taker.setFlag(QQuickItem::ItemIsFocusScope);
    taker.forceActiveFocus();
    ASSERT_TRUE(taker.hasActiveFocus());
    phone.press(Qt::Key_Escape);
    phone.press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(taken.keys, (QList<int>{Qt::Key_Escape, Qt::Key_Back}));
    EXPECT_EQ(phone.path(), QStringLiteral("/the-loai"));
    taker.removeEventFilter(&taken);

    // At desktop width the keys are the page's alone.
    phone.fixture.view().resize(1280, 800);
    phone.settle();
    phone.router().push(QStringLiteral("/dang-nhap"));
    phone.settle();
    phone.fixture.view().contentItem()->forceActiveFocus();
    phone.press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(phone.path(), QStringLiteral("/dang-nhap"));
}

}  // namespace

// A screen still to come, inside the router's view: its own title and back button above
// the "coming soon" notice, in the shell of the layout, and back leaves it.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"

namespace {

using shelltest::RoutedShell;

// A missing item gives an empty string, so the caller's comparison fails with a readable message
// instead of crashing on a null pointer.
QString textOf(RoutedShell& shell, const char* name) {
    QQuickItem* item = shell.find(name);
    return item ? item->property("text").toString() : QString();
}

// The visible texts under `root`, in tree order.
QStringList textsUnder(QQuickItem* root) {
    QStringList texts;
    // Walks the QObject children, at any depth, and not the visual childItems().
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
        const QVariant text = item->property("text");
        // isVisible() is also false when an ancestor is hidden. The QQuickText test leaves out
        // other items that happen to have a `text` property, such as buttons, whose label would
        // otherwise appear twice.
        if (item->isVisible() && text.isValid() && !text.toString().isEmpty() && item->inherits("QQuickText"))
            texts << text.toString();
    }
    return texts;
}

TEST(ComingSoonView, PhonePageHasItsTitleNoticeAndBackButton) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(390, 844));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    // The list is opened first and the page pushed on top, so that back has something to return
    // to; the next test covers a page with nothing beneath it.
    shell.go("/hoat-hinh");
    shell.device.router().push("/hoat-hinh/abc/xem");
    shell.settle();
    ASSERT_EQ(shell.location(), "/hoat-hinh/abc/xem");

    QQuickItem* page = shell.find("route-placeholder-page");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shell.find("kx-phone-body")->isAncestorOf(page)) << "inside the phone shell";
    EXPECT_EQ(textOf(shell, "kx-top-bar-title"), "Velmira HD");
    const QStringList texts = textsUnder(page);
    EXPECT_TRUE(texts.contains("Sắp ra mắt")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Trang này đang được hoàn thiện.")) << texts.join('|').toStdString();
    // The placeholder must not show internals to the user: neither a screen's type name nor its
    // route path.
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains("Screen")) << "no type names: " << text.toStdString();
        EXPECT_FALSE(text.startsWith('/')) << "no locations: " << text.toStdString();
    }

    QQuickItem* back = shell.find("kx-top-bar-back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(kxtest::attached(back, "Accessible.name").toString(), "Quay lại");
    shell.fixture.grab("coming_soon_phone.png");

    // A real click on the button, which must pop the pushed page and uncover the list:
    // "/hoat-hinh/abc/xem" goes back to "/hoat-hinh", not to "/hoat-hinh/abc".
    kxtest::clickItem(shell.window(), back);
    shell.settle();
    EXPECT_EQ(shell.location(), "/hoat-hinh");
}

TEST(ComingSoonView, OpenedOnItsOwnBackLeadsToItsEntry) {
    struct Case {
        QSize size;
        const char* shell;
        const char* location;
        const char* title;
        const char* back;
    };
    // The same location at two widths: 390 falls in the phone shell and 1280 in the desktop one,
    // while the title and the way back stay the same.
    const Case cases[] = {
        {{390, 844}, "kx-phone-body", "/hoat-hinh/abc/xem", "Velmira HD", "/hoat-hinh/abc"},
        {{1280, 800}, "kx-desktop-shell", "/hoat-hinh/abc/xem", "Velmira HD", "/hoat-hinh/abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        RoutedShell shell(kx::DeviceKind::desktop, c.size);
        ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
        shell.go(c.location);
        QQuickItem* frame = shell.find(c.shell);
        QQuickItem* page = shell.find("route-placeholder-page");
        // Fatal checks, because the frame is dereferenced just below.
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(frame->isAncestorOf(page));
        EXPECT_EQ(textOf(shell, "kx-top-bar-title"), c.title);
        if (c.size.width() > 720)
            EXPECT_NE(shell.find("kx-desktop-sidebar"), nullptr) << "the sidebar stays";
        // Nothing beneath the page: back goes to the entry it belongs to (the nested
        // free-HD page pops to its list).
        kxtest::clickItem(shell.window(), shell.find("kx-top-bar-back"));
        shell.settle();
        // With no history the target comes from the route itself: "/hoat-hinh/abc/xem" leads to
        // its parent "/hoat-hinh/abc".
        EXPECT_EQ(shell.location(), c.back);
        if (c.size.width() > 720)
            shell.fixture.grab("coming_soon_desktop_back.png");
    }
}

}  // namespace

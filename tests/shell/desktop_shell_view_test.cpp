// The desktop shell inside the router's view: the 220-wide sidebar with its entries and
// search field beside the page, Ctrl+K and Command+K focusing the field, searching, and
// the entries leading to their pages.
#include "input_events.h"
#include "platform/async/spawn.h"
#include "shell_view_fixture.h"
#include "ui/confirm_dialog.h"

#include <QColor>

namespace {

using shelltest::RoutedShell;

QQuickItem* searchInput(RoutedShell& shell) {
    return shell.find("kx-sidebar-search");
}

bool searchFocused(RoutedShell& shell) {
    return shell.holdsFocus("kx-sidebar-search");
}

void typeText(QWindow* window, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
    }
}

TEST(DesktopShellView, SidebarBesideThePage) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    QQuickItem* sidebar = shell.find("kx-desktop-sidebar");
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->width(), 220);
    EXPECT_EQ(sidebar->height(), 800);
    EXPECT_EQ(kxtest::attached(sidebar, "Accessible.name").toString(), "Menu");
    QQuickItem* body = shell.find("kx-desktop-body");
    EXPECT_EQ(body->mapToScene(QPointF(0, 0)).x(), 220);
    EXPECT_EQ(body->width(), 1060);
    EXPECT_TRUE(body->isAncestorOf(shell.find("shell-navigator")));
    EXPECT_TRUE(shell.find("announcement-host")->property("bannerEnabled").toBool());
    EXPECT_EQ(shell.find("kx-bottom-nav"), nullptr);

    // Every entry, in order, 42 high and 6 apart; Home selected in gold.
    const QStringList ids{"home", "genres", "schedule", "ranking", "treasure", "freeHd", "stories",
                          "notifications", "favorites", "history", "downloads", "account"};
    qreal previousY = -1;
    for (const QString& id : ids) {
        QQuickItem* entry = shell.find("kx-sidebar-item-" + id);
        ASSERT_NE(entry, nullptr) << id.toStdString();
        EXPECT_EQ(entry->height(), 42);
        if (previousY >= 0)
            EXPECT_EQ(entry->y(), previousY + 48) << id.toStdString();
        previousY = entry->y();
    }
    QQuickItem* home = shell.find("kx-sidebar-item-home");
    EXPECT_TRUE(kxtest::attached(home, "Accessible.selected").toBool());
    EXPECT_FALSE(kxtest::attached(shell.find("kx-sidebar-item-genres"), "Accessible.selected").toBool());
    EXPECT_EQ(kxtest::attached(shell.find("kx-sidebar-item-freeHd"), "Accessible.name").toString(), "Velmira HD");
    EXPECT_EQ(searchInput(shell)->height(), 40);
    shell.fixture.grab("shell_desktop_home.png");

    // A title page highlights Home; the profile page highlights Account.
    shell.go("/phim/abc");
    EXPECT_TRUE(kxtest::attached(home, "Accessible.selected").toBool());
    shell.go("/ho-so");
    EXPECT_TRUE(kxtest::attached(shell.find("kx-sidebar-item-account"), "Accessible.selected").toBool());
    EXPECT_FALSE(kxtest::attached(home, "Accessible.selected").toBool());
}

TEST(DesktopShellView, EntriesGoToTheirPages) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    QQuickItem* sidebar = shell.find("kx-desktop-sidebar");

    kxtest::clickItem(shell.window(), shell.find("kx-sidebar-item-ranking"));
    shell.settle();
    EXPECT_EQ(shell.location(), "/bang-xep-hang");
    EXPECT_EQ(shell.find("kx-desktop-sidebar"), sidebar) << "the shell stays across shell pages";

    // From the keyboard: focus an entry, move down, activate.
    shell.find("kx-sidebar-item-treasure")->forceActiveFocus();
    kxtest::pressKey(shell.window(), Qt::Key_Down);
    EXPECT_TRUE(shell.holdsFocus("kx-sidebar-item-freeHd"));
    kxtest::pressKey(shell.window(), Qt::Key_Return);
    shell.settle();
    EXPECT_EQ(shell.location(), "/hoat-hinh");
    EXPECT_TRUE(kxtest::attached(shell.find("kx-sidebar-item-freeHd"), "Accessible.selected").toBool());
    shell.fixture.grab("shell_desktop_free_hd_focused.png");

    kxtest::clickItem(shell.window(), shell.find("kx-sidebar-item-home"));
    shell.settle();
    kxtest::clickItem(shell.window(), shell.find("kx-sidebar-item-home"));
    shell.settle();
    EXPECT_EQ(shell.location(), "/");
    EXPECT_EQ(shell.device.homeRefreshes(), 1);
}

TEST(DesktopShellView, SearchShortcutFocusesTheField) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));
    QWindow* window = shell.window();

    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        bool autoRepeat;
        bool focuses;
    };
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_K, false, true},
        {Qt::MetaModifier, Qt::Key_K, false, true},  // Command on macOS keyboards
        {Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_K, false, true},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K, false, false},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_K, false, false},
        {Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_K, false, false},
        {Qt::NoModifier, Qt::Key_K, false, false},
        {Qt::ControlModifier, Qt::Key_J, false, false},
        {Qt::ControlModifier, Qt::Key_K, true, false},  // an auto-repeat of a held Ctrl+K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modifiers " << int(c.modifiers) << " key " << c.key << " repeat "
                                        << c.autoRepeat);
        shell.find("kx-sidebar-item-genres")->forceActiveFocus();
        ASSERT_FALSE(searchFocused(shell));
        kxtest::pressKey(window, c.key, c.modifiers, c.autoRepeat);
        EXPECT_EQ(searchFocused(shell), c.focuses);
    }
}

TEST(DesktopShellView, SearchingOpensTheSearchPage) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));
    QWindow* window = shell.window();

    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(searchFocused(shell));
    kxtest::pressKey(window, Qt::Key_Return);
    shell.settle();
    EXPECT_EQ(shell.location(), "/tim-kiem?q=") << "an empty search opens the page with an empty query";

    typeText(window, "hải tặc");
    kxtest::pressKey(window, Qt::Key_Enter);
    shell.settle();
    EXPECT_EQ(shell.location(), "/tim-kiem?q=h%E1%BA%A3i+t%E1%BA%B7c");
    EXPECT_EQ(searchInput(shell)->property("text").toString(), "hải tặc") << "the field keeps its text";
    EXPECT_TRUE(kxtest::attached(shell.find("kx-sidebar-item-home"), "Accessible.selected").toBool() == false);
    shell.fixture.grab("shell_desktop_search.png");
}

TEST(DesktopShellView, ShortcutLeavesPagesAboveTheShellAlone) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));

    shell.device.router().push("/xem?phim=abc&tap=e1");  // a full-window page over the shell
    shell.settle();
    kxtest::pressKey(shell.window(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(searchFocused(shell));

    shell.device.router().pop();
    shell.settle();
    kxtest::pressKey(shell.window(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(searchFocused(shell));
}

// The app's confirm dialog open above the shell: Ctrl+K is left to the dialog, and acts
// again once the dialog has gone.
TEST(DesktopShellView, ConfirmDialogAboveTheShellKeepsCtrlK) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));
    QWindow* window = shell.window();
    // Popups live in the window's overlay, outside the shell.
    auto dialog = [&]() -> QQuickItem* {
        QList<QQuickItem*> pending{shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == "kx-confirm-dialog" && item->isVisible())
                return item;
            pending += item->childItems();
        }
        return nullptr;
    };

    shell.find("kx-sidebar-item-genres")->forceActiveFocus();
    std::optional<bool> answer;
    kx::spawn(kx::showKxConfirmDialog(shell.find("kx-desktop-body"), "Đăng xuất?", "Bạn sẽ cần đăng nhập lại.",
                                      "Đăng xuất"),
              [&](bool a) { answer = a; }, [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* d = dialog();
        QQuickItem* f = shell.focused();
        // The popup that holds the dialog is open once its entry has played.
        QObject* popup = d && d->parentItem() ? d->parentItem()->parent() : nullptr;
        return popup && popup->property("opened").toBool() && f && (d == f || d->isAncestorOf(f));
    }));

    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    kxtest::pressKey(window, Qt::Key_K, Qt::MetaModifier);
    EXPECT_FALSE(searchFocused(shell));
    QQuickItem* f = shell.focused();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(f && dialog()->isAncestorOf(f)) << "the dialog keeps the keyboard";
    shell.fixture.grab("shell_desktop_confirm_dialog.png");

    kxtest::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value() && dialog() == nullptr; }));
    EXPECT_FALSE(*answer);
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(searchFocused(shell));
    EXPECT_EQ(shell.location(), "/") << "the shortcut only moves focus";
}

TEST(DesktopShellView, HoverLightsEntriesButNeverHidesTheSelection) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    auto boxColour = [&](const char* id) {
        QQuickItem* entry = shell.find(QString("kx-sidebar-item-") + id);
        for (QQuickItem* child : entry->findChildren<QQuickItem*>()) {
            if (child->objectName() == "kx-sidebar-item-box")
                return child->property("color").value<QColor>().rgba();
        }
        return QRgb(0x12345678);
    };
    constexpr QRgb selected = 0xFF1E2A22;
    constexpr QRgb hovered = 0xFF141C17;
    constexpr QRgb none = 0x00000000;

    struct Case {
        const char* pointerOver;  // an entry, or none: the page
        QRgb home;                // the selected entry
        QRgb genres;
    };
    const Case cases[] = {
        {"genres", selected, hovered},
        {"home", selected, none},  // a hovered selected entry keeps its background
        {nullptr, selected, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerOver ? c.pointerOver : "page");
        const QPoint at = c.pointerOver ? kxtest::centreOf(shell.find(QString("kx-sidebar-item-") + c.pointerOver))
                                        : QPoint(800, 400);
        QTest::mouseMove(shell.window(), at);
        // The background changes over 120 ms.
        EXPECT_TRUE(kxtest::runUntil([&] { return boxColour("home") == c.home && boxColour("genres") == c.genres; }))
            << std::hex << boxColour("home") << " " << boxColour("genres");
    }
}

TEST(DesktopShellView, SwitchesOffDropTheirEntries) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800), shelltest::features(false, false));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    EXPECT_EQ(shell.find("kx-sidebar-item-treasure"), nullptr);
    EXPECT_EQ(shell.find("kx-sidebar-item-freeHd"), nullptr);
    // Ranking is followed directly by Stories.
    EXPECT_EQ(shell.find("kx-sidebar-item-stories")->y(), shell.find("kx-sidebar-item-ranking")->y() + 48);
    shell.go("/lich-su-xem");
    EXPECT_TRUE(kxtest::attached(shell.find("kx-sidebar-item-history"), "Accessible.selected").toBool());
    shell.fixture.grab("shell_desktop_switches_off.png");
}

}  // namespace

namespace {

// Entries that do not all fit show a bar beside them at once, and the last one can be
// scrolled to; a window tall enough for all of them shows no bar.
TEST(DesktopShellView, OverflowingEntriesShowTheirScrollBar) {
    const struct {
        int height;
        bool overflows;
    } windows[] = {{600, true}, {800, true}, {1200, false}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.height);
        RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, window.height));
        ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
        shell.fixture.settle();
        QQuickItem* entries = shell.find("kx-desktop-sidebar-entries");
        ASSERT_NE(entries, nullptr);
        const qreal contentHeight = entries->property("contentHeight").toReal();
        ASSERT_EQ(contentHeight > entries->height(), window.overflows) << contentHeight << " in " << entries->height();
        QQuickItem* bar = shell.find("kx-desktop-sidebar-scrollbar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), window.overflows);
        if (!window.overflows)
            continue;
        // Seen without hovering: a thumb shorter than its track, in the sidebar's padding.
        QQuickItem* thumb = shell.find("kx-desktop-sidebar-scrollbar-thumb");
        ASSERT_NE(thumb, nullptr);
        EXPECT_TRUE(thumb->isVisible());
        EXPECT_GT(thumb->opacity(), 0.9);
        EXPECT_GT(thumb->height(), 0);
        EXPECT_LT(thumb->height(), bar->height());
        const QRectF barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const QRectF entriesArea = entries->mapRectToScene(QRectF(0, 0, entries->width(), entries->height()));
        EXPECT_GE(barArea.left(), entriesArea.right());
        EXPECT_LE(barArea.right(), 220);
        EXPECT_EQ(barArea.top(), entriesArea.top());
        shell.fixture.grab(QStringLiteral("shell_desktop_sidebar_%1.png").arg(window.height));

        entries->setProperty("contentY", contentHeight - entries->height());
        QQuickItem* account = shell.find("kx-sidebar-item-account");
        const QRectF accountArea = account->mapRectToScene(QRectF(0, 0, account->width(), account->height()));
        EXPECT_TRUE(entriesArea.contains(accountArea));
    }
}

}  // namespace

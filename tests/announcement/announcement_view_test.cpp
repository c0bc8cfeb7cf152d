// The banner in the application shell, over a database in a temporary folder: on
// desktop above every page with its link button, on phones on the four tab pages only,
// focusable on TV; hiding it takes it away everywhere and for good, a new id shows, and
// an announcement that may not be hidden has no way to hide it. Saves the screens.
#include "../shell/shell_view_fixture.h"
#include "announcement_fixture.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "services/links/external_link.h"
#include "features/announcement/announcement_banner.h"
#include "input_events.h"
#include "ui/snack_bar_messenger.h"

#include <QTemporaryDir>

namespace {

using announcementtest::announcement;
using announcementtest::configWith;
using shelltest::RoutedShell;

// Each test has one database, and open() can be called several times over it. Every call builds a
// new shell, so what carries over between them is what was written to the database.
class AnnouncementShell : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        db = kx::AppDatabase::open(kx::DatabaseFolders{folder.path(), folder.path()});
        kx::applyAppFont();
    }
    // The shell goes first because its overrides hand out this database, which must stay open
    // while anything can still use it.
    void TearDown() override {
        shell.reset();
        db->close();
    }

    void open(kx::DeviceKind kind, QSize size, kx::ConfigAnnouncement a) {
        // Without this the assignment below would build the new shell while the old one still
        // existed over the same database.
        shell.reset();
        shell = std::make_unique<RoutedShell>(
            kind, size, shelltest::features(true, true),
            std::vector<kx::Override>{announcementtest::scriptedConfig(configWith(std::move(a))),
                                      kx::appDatabaseProvider.overrideWithValue(db),
                                      kx::externalLinkLauncherProvider.overrideWithValue(
                                          [this](QUrl url) -> QCoro::Task<bool> {
                                              // Records the address in place of opening a browser;
                                              // the true that follows reports the link as opened.
                                              launched << url;
                                              co_return true;
                                          })});
        ASSERT_TRUE(shell->loaded) << shell->fixture.errors().toStdString();
    }
    QQuickItem* visible(const QString& name) { return kxtest::visibleInWindow(*shell->window(), name); }
    // Waits up to five seconds for the item to appear or, with `shown` false, to go away. It
    // returns whether that happened, so callers must check the result.
    bool waitFor(const QString& name, bool shown = true) {
        return kxtest::runUntil([&] { return (visible(name) != nullptr) == shown; }, 5000);
    }
    void save(const QString& name) {
        shell->settle();
        announcementtest::grabShot(shell->fixture, name);
    }

    QTemporaryDir folder;
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<RoutedShell> shell;
    QList<QUrl> launched;
};

TEST_F(AnnouncementShell, DesktopBannerOnEveryPageAndHidingIsForGood) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), announcement("bao-tri-1"));
    for (const char* location : {"/", "/the-loai", "/phim/abc"}) {
        SCOPED_TRACE(location);
        shell->go(location);
        ASSERT_TRUE(waitFor("announcement-banner-bao-tri-1"));
        EXPECT_TRUE(visible("announcement-open-link"));
        EXPECT_TRUE(visible("announcement-dismiss"));
    }
    shell->go("/");
    save("announcement_desktop_info.png");

    // The button has its own action: it launches the link once and does not open the detail
    // dialog, which a click on the banner itself does.
    kxtest::clickItem(shell->window(), visible("announcement-open-link"));
    ASSERT_TRUE(kxtest::runUntil([&] { return launched.size() == 1; }));
    EXPECT_EQ(launched.front(), QUrl("https://tin.korvanta.example/a"));

    // The detail dialog, then hiding from the banner's close button.
    kxtest::clickItem(shell->window(), visible("announcement-banner-bao-tri-1"));
    ASSERT_TRUE(waitFor("announcement-detail"));
    EXPECT_TRUE(visible("announcement-dismiss-detail"));
    EXPECT_TRUE(visible("announcement-detail-link"));
    save("announcement_detail_desktop.png");
    // Closing the dialog is not hiding: the banner must still be there for the next click on its
    // own close button.
    kxtest::clickItem(shell->window(), visible("announcement-close"));
    ASSERT_TRUE(waitFor("announcement-detail", false));

    kxtest::clickItem(shell->window(), visible("announcement-dismiss"));
    ASSERT_TRUE(waitFor("announcement-banner-bao-tri-1", false));
    shell->go("/the-loai");
    EXPECT_FALSE(visible("announcement-banner-bao-tri-1"));
    // The banner can vanish before the id is saved. The next open() destroys this shell, so the
    // test first waits until the value is in the database.
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::await(db->getValue(kx::kvkeys::announcementDismissed)).has_value(); }));

    // A new root view over the same database: still hidden; another id shows.
    open(kx::DeviceKind::desktop, QSize(1280, 800), announcement("bao-tri-1"));
    // The banner would appear only after the configuration and the stored ids had loaded, so its
    // absence counts only after some time has passed.
    kxtest::runFor(200);
    EXPECT_FALSE(visible("announcement-banner-bao-tri-1"));
    // Shows that the stored id, and not a banner that fails to load, kept the previous shell
    // empty.
    open(kx::DeviceKind::desktop, QSize(1280, 800), announcement("bao-tri-2"));
    EXPECT_TRUE(waitFor("announcement-banner-bao-tri-2"));
}

TEST_F(AnnouncementShell, WarningThatCannotBeHidden) {
    // Built by hand because announcement() sets no level and has a fixed short message. The
    // sentence is repeated four times to give the banner and the dialog a long text to lay out.
    QJsonObject json{{"id", "canh-bao"},
                     {"level", "warning"},
                     {"title", "Thanh toán tạm dừng"},
                     {"message", QString("Cổng thanh toán đang bảo trì, gói VIP đã mua vẫn dùng bình thường. ").repeated(4)},
                     {"dismissible", false}};
    open(kx::DeviceKind::desktop, QSize(1280, 800), *kx::ConfigAnnouncement::fromJson(json));
    ASSERT_TRUE(waitFor("announcement-banner-canh-bao"));
    EXPECT_FALSE(visible("announcement-dismiss"));
    EXPECT_FALSE(visible("announcement-open-link")) << "no link, no button";
    save("announcement_desktop_warning.png");

    kxtest::clickItem(shell->window(), visible("announcement-banner-canh-bao"));
    ASSERT_TRUE(waitFor("announcement-detail"));
    // Neither way of hiding nor either link control may appear in the dialog, but the close button
    // must, so that the dialog can still be left.
    EXPECT_FALSE(visible("announcement-dismiss-detail"));
    EXPECT_FALSE(visible("announcement-open-link"));
    EXPECT_FALSE(visible("announcement-detail-link"));
    EXPECT_TRUE(visible("announcement-close"));
}

TEST_F(AnnouncementShell, PhoneOnTheFourTabPagesOnly) {
    // The device kind is still desktop: the phone layout follows from the window being 390 wide.
    open(kx::DeviceKind::desktop, QSize(390, 844), announcement("bao-tri-1"));
    for (const char* location : {"/", "/tim-kiem", "/da-tai", "/tai-khoan"}) {
        SCOPED_TRACE(location);
        shell->go(location);
        ASSERT_TRUE(waitFor("announcement-banner-bao-tri-1"));
        EXPECT_FALSE(visible("announcement-open-link")) << "the compact banner has no link button";
    }
    // A film page is not one of the four tabs, so the banner has to go away there and come back on
    // return to the first tab.
    shell->go("/phim/abc");
    EXPECT_TRUE(waitFor("announcement-banner-bao-tri-1", false));
    shell->go("/");
    ASSERT_TRUE(waitFor("announcement-banner-bao-tri-1"));
    save("announcement_phone.png");

    // Without a link button the keys open the detail from the banner itself: Shift+Tab
    // from its close button reaches it, and Return opens it as a tap does.
    QQuickItem* banner = visible("announcement-banner-bao-tri-1");
    // Focus starts on the close button with the Tab reason, as if the keyboard had brought it
    // there. One Shift+Tab must then land on the banner, so the banner has to come directly before
    // the button in the focus order.
    visible("announcement-dismiss")->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(shell->window(), Qt::Key_Tab, Qt::ShiftModifier);
    // Return goes to whichever item has focus, so the test stops here if that is not the banner.
    ASSERT_EQ(shell->window()->activeFocusItem(), banner);
    EXPECT_FALSE(kxtest::attached(banner, "Accessible.description").toString().isEmpty()) << "its message is read";
    kxtest::pressKey(shell->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor("announcement-detail"));
    kxtest::clickItem(shell->window(), visible("announcement-close"));
    ASSERT_TRUE(waitFor("announcement-detail", false));

    kxtest::clickItem(shell->window(), visible("announcement-banner-bao-tri-1"));
    ASSERT_TRUE(waitFor("announcement-detail"));
    save("announcement_detail_phone.png");
    // Hiding from inside the dialog has to remove both the dialog and the banner behind it.
    kxtest::clickItem(shell->window(), visible("announcement-dismiss-detail"));
    ASSERT_TRUE(waitFor("announcement-detail", false));
    EXPECT_TRUE(waitFor("announcement-banner-bao-tri-1", false));
}

TEST_F(AnnouncementShell, TvBannerOpensTheDialogWithCloseFocused) {
    open(kx::DeviceKind::tv, QSize(1280, 720), announcement("bao-tri-1"));
    // The TV banner is a separate item with its own name prefix, so the name used on desktop and
    // phone would not find it.
    ASSERT_TRUE(waitFor("tv-announcement-bao-tri-1"));
    save("announcement_tv.png");

    QQuickItem* banner = visible("tv-announcement-bao-tri-1");
    // The label is a whole sentence built around the title, and it also says which key opens the
    // announcement.
    EXPECT_EQ(banner->property("semanticsLabel").toString(), "Thông báo: Bảo trì tối nay. Nhấn OK để xem.");
    kxtest::clickItem(shell->window(), banner);
    ASSERT_TRUE(waitFor("announcement-detail"));
    QQuickItem* close = visible("announcement-close");
    ASSERT_TRUE(close);
    // Focus may arrive after the dialog is already visible, so it is waited for and not checked at
    // once.
    ASSERT_TRUE(kxtest::runUntil([&] { return close->hasActiveFocus(); }));
    // On TV the dialog's link control has the name that the desktop banner uses for its button;
    // the desktop dialog's own link name must be absent.
    EXPECT_TRUE(visible("announcement-open-link"));
    EXPECT_FALSE(visible("announcement-detail-link"));
    save("announcement_detail_tv.png");

    // The link as a QR code, over the dialog.
    kxtest::clickItem(shell->window(), visible("announcement-open-link"));
    ASSERT_TRUE(waitFor("tv-link-close"));
    // On TV the link is shown as a code to scan and is not passed to the launcher, so the list
    // stays empty.
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(visible("tv-link-qr-title")->property("text").toString(), "Bảo trì tối nay");
    save("tv_link_qr_announcement.png");
}

}  // namespace

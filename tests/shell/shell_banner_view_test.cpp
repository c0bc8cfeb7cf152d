// The announcement banner slot inside the router's view: on phone the banner shows on the
// four tab pages only (never on a title page), on desktop and TV above every shell page,
// and the page always starts below it.
#include "shell_view_fixture.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

#include <memory>

namespace {

using shelltest::RoutedShell;

// Must equal the implicitHeight written in the QML text of the sample banners below; change them
// together.
constexpr qreal bannerHeight = 48;

TEST(ShellBannerView, BannerAboveThePagePerLocationAndLayout) {
    struct Case {
        const char* location;
        bool banner;
    };
    struct Device {
        kx::DeviceKind kind;
        QSize size;
        std::vector<Case> cases;
    };
    const Device devices[] = {
        // This build's desktop window below 720 wide gets the phone layout.
        {kx::DeviceKind::desktop,
         QSize(390, 844),
         {{"/", true},
          {"/tim-kiem?q=kiem", true},
          {"/da-tai", true},
          {"/tai-khoan", true},
          {"/phim/abc", false},
          {"/phim/abc/", false},
          {"/the-loai", false},
          {"/ho-so", false}}},
        {kx::DeviceKind::desktop, QSize(1280, 800), {{"/", true}, {"/phim/abc", true}, {"/the-loai", true}, {"/ho-so", true}}},
        {kx::DeviceKind::tv, QSize(1920, 1080), {{"/", true}, {"/phim/abc", true}, {"/lich-chieu", true}}},
    };
    for (const Device& d : devices) {
        // Each device gets a new shell, so no banner or page history carries over from the layout
        // before.
        RoutedShell shell(d.kind, d.size);
        ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
        // Built with the view's own engine and declared after the shell, so it is destroyed before
        // that engine goes.
        QQmlComponent banner(shell.fixture.view().engine());
        banner.setData("import QtQuick\nRectangle { objectName: \"sample-banner\"; implicitHeight: 48; color: \"#E9C04F\" }",
                       QUrl());
        ASSERT_TRUE(banner.isReady()) << banner.errorString().toStdString();
        // The shell is handed the component, not an item, and creates the banner itself. That is
        // why the loop looks for "sample-banner" again after each change of location.
        shell.find("app-shell")->setProperty("announcementBanner", QVariant::fromValue(&banner));

        for (const Case& c : d.cases) {
            SCOPED_TRACE(testing::Message() << c.location << " at " << d.size.width() << "x" << d.size.height());
            shell.go(c.location);
            QQuickItem* host = shell.find("announcement-host");
            QQuickItem* shown = shell.find("sample-banner");
            QQuickItem* pages = shell.find("shell-navigator");
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(shown != nullptr, c.banner);
            // Measured from the banner host and not from the window, so a menu bar above the host
            // does not count: the result is 48 with a banner and 0 without.
            const qreal pageTop = pages->mapToItem(host, QPointF(0, 0)).y();
            EXPECT_EQ(pageTop, c.banner ? bannerHeight : 0) << "the page starts below the banner";
            // The page gives up exactly the banner's height and still ends at the host's bottom
            // edge.
            EXPECT_EQ(pages->height(), host->height() - pageTop);
            if (shown)
                EXPECT_EQ(shown->width(), host->width());
        }
        // The home page has the banner in all three device lists, so each image shows it.
        shell.go("/");
        shell.fixture.grab(QString("shell_banner_%1x%2.png").arg(d.size.width()).arg(d.size.height()));
    }
}

// A page scrolled down has content above its top: it shows only inside the page's area,
// never over the banner (or the menu bar above it).
TEST(ShellBannerView, PageContentStaysInsideThePageArea) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    QQmlEngine* engine = shell.fixture.view().engine();
    QQmlComponent banner(engine);
    banner.setData("import QtQuick\nRectangle { objectName: \"sample-banner\"; implicitHeight: 48; color: \"#E9C04F\" }",
                   QUrl());
    ASSERT_TRUE(banner.isReady()) << banner.errorString().toStdString();
    shell.find("app-shell")->setProperty("announcementBanner", QVariant::fromValue(&banner));
    shell.go("/");
    QQuickItem* pages = shell.find("shell-navigator");
    ASSERT_NE(pages, nullptr);
    auto* page = pages->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);
    QQmlComponent overflow(engine);
    // Reaches from 40 above the page's top to 40 below it, so one half belongs on screen and the
    // other must be cut off.
    overflow.setData("import QtQuick\nRectangle { y: -40; width: 400; height: 80; color: \"#FF0000\" }", QUrl());
    // create() leaves ownership with the caller, and setParentItem() below sets only the visual
    // parent, so this pointer is what deletes the item, before the shell is destroyed.
    std::unique_ptr<QQuickItem> above(qobject_cast<QQuickItem*>(overflow.create()));
    ASSERT_NE(above, nullptr) << overflow.errorString().toStdString();
    above->setParentItem(page);
    shell.settle();
    const QImage frame = shell.fixture.view().grabWindow();
    const QColor red(0xFF, 0, 0);
    // This point lies in the visible half and proves that the rectangle was drawn at all; without
    // it the next check would also pass for an item that never appeared.
    EXPECT_EQ(frame.pixelColor(pages->mapToScene(QPointF(20, 20)).toPoint()), red) << "the page's own part shows";
    // 20 above the page's top is inside both the rectangle's upper half and the 48 high banner, so
    // red here would mean the page is not clipped.
    EXPECT_NE(frame.pixelColor(pages->mapToScene(QPointF(20, -20)).toPoint()), red) << "drawn over the banner";
}

}  // namespace

// The account cards and rows drawn in their phone and desktop variants, and the
// licences page on desktop and TV; pictures go to the test output folder.
#include "device_scope.h"
#include "features/account/account_data.h"
#include "features/account/widgets/account_card_views.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "platform/router/router.h"
#include "ui/icons/kx_icons.h"
#include "ui/licenses/licenses_page.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using namespace kx;

// Builds the initial properties for the sample page, with one value for each state of a card. The
// links object is created as a child of owner, so the caller must keep owner alive for as long as
// the page uses the map.
QVariantMap cardValues(QObject* owner) {
    AppUser user;
    user.name = QStringLiteral("Lâm Phong");
    user.email = QStringLiteral("lamphong@korvanta.test");
    VipStatus vip;
    vip.isVip = true;
    vip.daysLeft = 12;
    vip.expiresAt = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    // Left at its defaults to stand for a user who never had VIP. What sets the lapsed status
    // apart is only its expiry date in the past.
    VipStatus never;
    VipStatus lapsed;
    lapsed.expiresAt = QDateTime(QDate(2025, 1, 2), QTime(9, 0));
    ShopMe shop;
    shop.tuvi = 2500;
    shop.linhthach = 1850;
    shop.realm.name = QStringLiteral("Trúc Cơ");
    // The figures agree with each other: 2500 of the 10000 needed is the 25 percent set below.
    shop.realm.nextAt = 10000;
    shop.realm.percent = 25;

    AuthDevice here;
    here.type = QStringLiteral("desktop");
    here.platform = QStringLiteral("macos");
    // The tags are deliberate: PhoneCards looks for this name to prove that it is drawn as typed
    // and not read as markup.
    here.name = QStringLiteral("MacBook <b>của</b> Phong");
    here.current = true;
    AuthDevice tv;
    tv.type = QStringLiteral("tv");
    tv.name = QStringLiteral("Phòng khách");
    // Set relative to the current time, so the device was last seen ten minutes ago whenever the
    // test runs.
    tv.lastSeenAt = QDateTime::currentDateTimeUtc().addSecs(-600);

    // The three links cover a route alone, a route with a value beside it, and a row with neither
    // a route nor a callback.
    QList<AccountLink> links{
        AccountLink{QStringLiteral("Đo tốc độ mạng"), KxIcons::signal(), QString(), QStringLiteral("/do-toc-do"), {}},
        AccountLink{QStringLiteral("Cập nhật ứng dụng"), KxIcons::signal(), QStringLiteral("0.1.0 (1)"),
                    QStringLiteral("/cap-nhat"), {}},
        AccountLink{QStringLiteral("Chưa có gì"), KxIcons::signal(), QString(), std::nullopt, {}},
    };
    return {
        {"user", QVariant::fromValue(AccountUserView::of(user))},
        {"vipRenew", QVariant::fromValue(AccountVipView::of(vipCardModel(vip, true)))},
        {"vipBuy", QVariant::fromValue(AccountVipView::of(vipCardModel(never, true)))},
        {"vipNote", QVariant::fromValue(AccountVipView::of(vipCardModel(lapsed, false)))},
        {"realmEmpty", QVariant::fromValue(AccountRealmView::of(RealmView::from(user, std::nullopt)))},
        {"realmLoaded", QVariant::fromValue(AccountRealmView::of(RealmView::from(user, shop)))},
        {"links", QVariant::fromValue<QObject*>(new AccountLinks(QStringLiteral("Công cụ"), links, owner))},
        {"deviceHere", QVariant::fromValue(AccountDeviceView::of(here))},
        {"deviceOther", QVariant::fromValue(AccountDeviceView::of(tv))},
    };
}

TEST(AccountCardsViewTest, PhoneCards) {
    kxtest::DeviceScope phone{DeviceKind::phone};
    // Declared before page, so it is destroyed after it. The links object it owns is used by the
    // loaded page.
    QObject owner;
    kxtest::QmlViewFixture page{QSize(390, 1500)};
    QVariantMap values = cardValues(&owner);
    ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, "AccountCardsSample.qml"), values)) << page.errors().toStdString();
    // Only writes the picture for a person to look at; nothing here compares it with an earlier
    // one.
    page.grab(QStringLiteral("account_cards_phone.png"));
    QQuickItem* other = page.find("other-device");
    ASSERT_TRUE(other);
    // Device names are plain text, never markup.
    bool foundName = false;
    for (QQuickItem* item : page.root()->findChildren<QQuickItem*>("account-device-title")) {
        if (item->property("text").toString().contains("<b>")) {
            foundName = true;
            EXPECT_EQ(item->property("textFormat").toInt(), Qt::PlainText);
        }
    }
    // Without this check the loop would also pass when no title contained the tags, and the text
    // format would never have been tested.
    EXPECT_TRUE(foundName);
    QQuickItem* signOut = page.find("account-device-sign-out");
    ASSERT_TRUE(signOut);
}

TEST(AccountCardsViewTest, DesktopCards) {
    kxtest::DeviceScope desktop{DeviceKind::desktop};
    QObject owner;
    kxtest::QmlViewFixture page{QSize(320, 1400)};
    QVariantMap values = cardValues(&owner);
    // The values are the same as for the phone; this one property switches the sample page to its
    // desktop variant.
    values.insert("desktop", true);
    ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, "AccountCardsSample.qml"), values)) << page.errors().toStdString();
    page.grab(QStringLiteral("account_cards_desktop.png"));
    QStringList headlines;
    for (QQuickItem* item : page.root()->findChildren<QQuickItem*>("account-vip-headline"))
        headlines << item->property("text").toString();
    // One headline per VIP card, in the order renew, buy and note. The 12 comes from daysLeft,
    // while the other two tell a user without VIP from one whose VIP has run out.
    EXPECT_EQ(headlines, QStringList({"VIP · còn 12 ngày", "VIP · chưa có VIP", "VIP · đã hết hạn"}));
}

// Opens the real licences page for one device kind and drives it by keyboard alone: choosing a
// package, scrolling its text and leaving with Escape.
void showLicences(DeviceKind kind, const QString& picture) {
    kxtest::DeviceScope scope{kind};
    RouterConfig config;
    for (const char* path : {"/tai-khoan", "/cap-nhat"})
        config.routes.push_back(Route::page(path, [](const RouteState&) { return RoutePage{QUrl("test:page"), {}}; }));
    config.initialLocation = QStringLiteral("/tai-khoan");
    Router router(config);
    // Puts a second entry on the stack, so that Escape has a page to leave and the depth can fall
    // from two to one.
    router.push(QStringLiteral("/cap-nhat"));
    kxtest::QmlViewFixture page{kind == DeviceKind::tv ? QSize(1280, 720) : QSize(1100, 700)};
    QList<LicenseEntry> entries = LicenseRegistry::shippedLibraries();
    entries.append(LicenseEntry{{"libass"}, "libass, thư viện vẽ phụ đề ASS/SSA.\n\nCopyright (C) 2006-2016"});
    LicensesPageState state(entries, QStringLiteral("0.1.0 (1)"), &router);
    ASSERT_TRUE(page.load(QUrl("qrc:/Korvanta/ui/licenses/LicensesPage.qml"),
                          {{"state", QVariant::fromValue<QObject*>(&state)}}))
        << page.errors().toStdString();
    EXPECT_EQ(page.find("licenses-app")->property("text").toString(), "KORVANTA 0.1.0 (1)");
    // The keyboard moves through the packages.
    page.root()->forceActiveFocus();
    QTest::keyClick(&page.view(), Qt::Key_Down);
    // The selection starts on the first package, Qt, so two steps down pass libmpv and reach
    // FFmpeg.
    QTest::keyClick(&page.view(), Qt::Key_Down);
    EXPECT_EQ(state.selectedPackage(), "FFmpeg");
    page.grab(picture);
    QQuickItem* texts = page.find("licenses-text-area");
    ASSERT_TRUE(texts);
    // Scrolls the licence text while the package list is in use. It can only move because the
    // FFmpeg text is taller than its area.
    QTest::keyClick(&page.view(), Qt::Key_PageDown);
    EXPECT_GT(texts->property("contentY").toDouble(), 0);
    // Escape leaves the page.
    ASSERT_EQ(router.rootNavigator()->depth(), 2);
    QTest::keyClick(&page.view(), Qt::Key_Escape);
    EXPECT_EQ(router.rootNavigator()->depth(), 1);
}

TEST(LicensesPageViewTest, DesktopAndTv) {
    showLicences(DeviceKind::desktop, QStringLiteral("licenses_desktop.png"));
    showLicences(DeviceKind::tv, QStringLiteral("licenses_tv.png"));
}

}  // namespace

namespace {

TEST(AccountDesktopPageViewTest, HeaderAndCentredBodyAtMost1240Wide) {
    kxtest::DeviceScope desktop{kx::DeviceKind::desktop};
    // One width on each side of the limit: 1400 leaves more room than the body may take, 900
    // leaves less.
    for (const int windowWidth : {1400, 900}) {
        kxtest::QmlViewFixture page{QSize(windowWidth, 500)};
        ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, "AccountDesktopPageSample.qml"))) << page.errors().toStdString();
        EXPECT_EQ(page.find("account-desktop-title")->property("text").toString(), "Thiết bị");
        QQuickItem* body = page.find("sample-body");
        ASSERT_TRUE(body);
        // The body takes the window less 64, up to 1240. At 1400 that would be 1336, so it is
        // capped at 1240; at 900 it is 836.
        const qreal expectedWidth = std::min(1240, windowWidth - 64);
        EXPECT_EQ(body->width(), expectedWidth);
        const QPointF at = body->mapToScene(QPointF(0, 0));
        // The space left over is split evenly, which puts the body at x 80 in the wide window and
        // 32 in the narrow one.
        EXPECT_EQ(at.x(), (windowWidth - expectedWidth) / 2);
        QQuickItem* back = page.find("account-desktop-back");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->property("label").toString(), "Quay lại");
        EXPECT_EQ(back->width(), 40);
        // Both rounds would write to the same file name, so only the wide window is saved.
        if (windowWidth == 1400)
            page.grab(QStringLiteral("account_desktop_page.png"));
    }
}

}  // namespace

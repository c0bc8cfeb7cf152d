// The support buttons from the configuration: one per channel in order, none at all
// (no room taken, even with a title) without channels; on TV a channel opens the QR
// dialog with "Đóng" focused, and the code reads back as the full address.
#include "announcement_fixture.h"
#include "device_scope.h"
#include "features/account/settings/terms_link.h"
#include "services/links/external_link.h"
#include "platform/async/spawn.h"
#include "services/links/support_links.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

using announcementtest::configWith;

const QString zalo = QStringLiteral("https://zalo.korvanta.example/g/ho-tro/");
const QString facebook = QStringLiteral("https://facebook.korvanta.example/groups/korvanta");

struct SupportPage {
    SupportPage(kx::DeviceKind kind, QSize size, kx::ConfigSupport support, QVariantMap properties = {})
        : device(kind, false,
                 {announcementtest::scriptedConfig(configWith(std::nullopt, support)),
                  kx::externalLinkLauncherProvider.overrideWithValue([this](QUrl url) -> QCoro::Task<bool> {
                      launched << url;
                      co_return true;
                  })}),
          fixture(size) {
        kx::applyAppFont();
        loaded = fixture.load(kxtest::besideTest(__FILE__, "SupportLinksSample.qml"), properties);
        kxtest::runFor(100);
        fixture.settle();
    }
    QQuickItem* visible(const QString& name) { return kxtest::visibleInWindow(fixture.view(), name); }

    kxtest::DeviceScope device;
    kxtest::QmlViewFixture fixture;
    bool loaded = false;
    QList<QUrl> launched;
};

QString decodeQr(const QString& png) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(SupportChannels, ZaloThenFacebookEachWhenSet) {
    using kx::SupportChannel;
    EXPECT_EQ(kx::supportChannels({}), QList<SupportChannel>());
    EXPECT_EQ(kx::supportChannels({std::nullopt, facebook}), QList<SupportChannel>({{"Facebook", facebook}}));
    EXPECT_EQ(kx::supportChannels({zalo, facebook}),
              QList<SupportChannel>({{"Nhóm Zalo", zalo}, {"Facebook", facebook}}));
}

TEST(SupportLinksView, OneButtonPerChannelOrNothingAtAll) {
    {
        SupportPage page(kx::DeviceKind::desktop, QSize(520, 300), {std::nullopt, facebook});
        ASSERT_TRUE(page.loaded) << page.fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::runUntil([&] { return page.visible("support-Facebook") != nullptr; }));
        EXPECT_FALSE(page.visible("support-Nhóm Zalo"));
        kxtest::clickItem(&page.fixture.view(), page.visible("support-Facebook"));
        ASSERT_TRUE(kxtest::runUntil([&] { return !page.launched.isEmpty(); }));
        EXPECT_EQ(page.launched.front(), QUrl(facebook));
    }
    {
        SupportPage page(kx::DeviceKind::desktop, QSize(520, 300), {zalo, facebook}, {{"card", true}});
        ASSERT_TRUE(kxtest::runUntil([&] { return page.visible("support-links") != nullptr; }));
        announcementtest::grabShot(page.fixture, "support_links_card.png");
    }
    {
        SupportPage page(kx::DeviceKind::desktop, QSize(520, 300), {});
        ASSERT_TRUE(page.loaded);
        QQuickItem* links = page.fixture.find("support-sample");
        ASSERT_TRUE(links);
        EXPECT_EQ(links->height(), 0);
        EXPECT_EQ(page.fixture.find("below-support")->y(), 0) << "a title alone takes no room";
        EXPECT_FALSE(page.visible("support-links"));
    }
}

TEST(SupportLinksView, TvChannelShowsTheQrDialog) {
    SupportPage page(kx::DeviceKind::tv, QSize(1280, 720), {zalo, std::nullopt}, {{"card", true}});
    ASSERT_TRUE(page.loaded) << page.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return page.visible("support-Nhóm Zalo") != nullptr; }));
    kxtest::clickItem(&page.fixture.view(), page.visible("support-Nhóm Zalo"));
    ASSERT_TRUE(kxtest::runUntil([&] { return page.visible("tv-link-close") != nullptr; }));
    page.fixture.settle();
    EXPECT_TRUE(page.launched.isEmpty());
    EXPECT_EQ(page.visible("tv-link-qr-title")->property("text").toString(), "Hỗ trợ: Nhóm Zalo");
    EXPECT_EQ(page.visible("tv-link-qr-address")->property("text").toString(), "zalo.korvanta.example/g/ho-tro");
    QQuickItem* close = page.visible("tv-link-close");
    ASSERT_TRUE(kxtest::runUntil([&] { return close->hasActiveFocus(); }));

    const QString png = announcementtest::grabShot(page.fixture, "tv_link_qr_support.png");
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (zbar-tools): the QR was not read back";
    EXPECT_EQ(decodeQr(png), zalo);

    kxtest::pressKey(&page.fixture.view(), Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return page.visible("tv-link-close") == nullptr; }));
}

TEST(TvTermsQr, ShortAddressShownFullAddressEncoded) {
    SupportPage page(kx::DeviceKind::tv, QSize(1280, 720), {});
    ASSERT_TRUE(page.loaded) << page.fixture.errors().toStdString();
    const QString terms = QStringLiteral("https://korvanta.example/dieu-khoan");
    bool closed = false;
    kx::spawn(kx::showTvTermsQr(page.fixture.root(), terms), [&] { closed = true; }, [&](std::exception_ptr) { closed = true; });
    ASSERT_TRUE(kxtest::runUntil([&] { return page.visible("tv-terms-close") != nullptr; }));
    page.fixture.settle();
    EXPECT_EQ(page.visible("tv-link-qr-title")->property("text").toString(), "Điều khoản và quyền riêng tư");
    EXPECT_EQ(page.visible("tv-link-qr-address")->property("text").toString(), "korvanta.example/dieu-khoan");
    EXPECT_EQ(page.visible("tv-link-qr-box")->property("semanticsLabel").toString(),
              "Mã QR mở trang Điều khoản và quyền riêng tư");
    QQuickItem* close = page.visible("tv-terms-close");
    ASSERT_TRUE(kxtest::runUntil([&] { return close->hasActiveFocus(); }));
    const QString png = announcementtest::grabShot(page.fixture, "tv_terms_qr.png");
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        EXPECT_EQ(decodeQr(png), terms);

    kxtest::pressKey(&page.fixture.view(), Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return closed; }));
}

}  // namespace

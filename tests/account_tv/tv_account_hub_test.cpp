// The TV account hub signed in (first focus, spoken rows, the device and version values)
// and signed out.
#include "tv_account_fixture.h"
#include "features/account/tv/tv_account_texts.h"
#include "core/device/device_identity.h"
#include "core/update/update_checker.h"
#include "features/account/tv/tv_account_view_state.h"
#include "services/vip/purchase_providers.h"
#include "reader_tree.h"

#include <QAccessible>

namespace tv_account_hub_test {

using namespace kx;
using kxtest::TvAccountViewTest;

// Checks the TV account hub from its texts up to the rendered page. The first tests call the plain
// functions for the version value, the sections with their rows, and the spoken and displayed
// lines, using inputs built by hand. The last one loads the real page twice, with a session and
// without, and checks focus, accessible names and arrow keys. Its provider overrides stand in for
// the device, the update check, the purchase block and the shop, so the page's values are known in
// advance.
TEST(TvVersionValue, TheCheckDecidesTheTail) {
    ReleaseInfo release;
    release.version = QStringLiteral("1.3.2");
    struct Case {
        std::optional<UpdateStatus> status;
        const char* value;
    };
    // Optional and mandatory updates read the same here. A failed check and one with no status yet
    // both leave out any verdict and keep only the arrow, so neither claims that the app is up to
    // date.
    const Case cases[] = {
        {UpdateStatus{UpdateOptional{release}}, "0.1.0 · có bản mới ›"},
        {UpdateStatus{UpdateMandatory{release}}, "0.1.0 · có bản mới ›"},
        {UpdateStatus{updateNone}, "0.1.0 · mới nhất"},
        {UpdateStatus{UpdateCheckFailed{}}, "0.1.0 ›"},
        {std::nullopt, "0.1.0 ›"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tvVersionValue(QStringLiteral("0.1.0"), c.status), c.value);
}

// Keeps the row order, so a comparison checks the sequence as well as the presence of rows.
QStringList idsOf(const TvAccountSection& section) {
    QStringList ids;
    for (const TvAccountRow& row : section.rows)
        ids << row.id;
    return ids;
}

TEST(TvAccountSections, RowsFollowThePurchaseBlockTheDeviceAndTheSupportLinks) {
    TvAccountInputs inputs;
    inputs.appVersion = QStringLiteral("0.1.0");
    std::vector<TvAccountSection> sections = tvAccountSections(inputs);
    // The checks below index up to sections[3], so a wrong count has to stop the test here.
    ASSERT_EQ(sections.size(), 4u);
    // The downloads are reached from here: the TV has no other way to them.
    EXPECT_EQ(idsOf(sections[0]), (QStringList{"history", "ranking", "notifications", "downloads"}));
    EXPECT_EQ(sections[1].heading, "VIP và ủng hộ");
    EXPECT_EQ(idsOf(sections[1]), (QStringList{"buy-vip", "payment-history", "donate"}));
    EXPECT_EQ(sections[2].rows[2].value, "Android TV") << "an empty device name";
    EXPECT_EQ(idsOf(sections[3]),
              (QStringList{"speed", "version", "licenses", "terms", "delete-account", "logout"}));
    EXPECT_TRUE(sections[3].rows.back().danger);

    // The block removes only the buy-vip row; payment history and donating stay.
    inputs.purchaseBlocked = true;
    inputs.deviceName = QStringLiteral("TV phòng khách");
    // The label becomes part of the row id, as in "support-Facebook", so two links with the same
    // label would share an id.
    inputs.support = {{QStringLiteral("Nhóm Zalo"), QStringLiteral("https://zalo.me/g/abc")},
                      {QStringLiteral("Facebook"), QStringLiteral("https://facebook.com/korvanta")}};
    sections = tvAccountSections(inputs);
    EXPECT_EQ(idsOf(sections[1]), (QStringList{"payment-history", "donate"}));
    EXPECT_EQ(sections[2].rows[2].value, "TV phòng khách");
    // Support links go between the terms and the account rows, which keeps delete-account and
    // logout at the end.
    EXPECT_EQ(idsOf(sections[3]), (QStringList{"speed", "version", "licenses", "terms", "support-Nhóm Zalo",
                                               "support-Facebook", "delete-account", "logout"}));
    // Four fixed rows come first, which puts the first support link at index 4.
    EXPECT_EQ(sections[3].rows[4].label, "Hỗ trợ: Nhóm Zalo");
}

TEST(TvAccountTexts, SpokenRowsNamesAndNotes) {
    // The trailing arrow is only a visual cue and is dropped from the spoken text. An empty value
    // adds no comma after the label.
    EXPECT_EQ(tvAccountRowSpoken({"terms", "Điều khoản và quyền riêng tư", "Quét QR ›"}),
              "Điều khoản và quyền riêng tư, Quét QR");
    EXPECT_EQ(tvAccountRowSpoken({"history", "Lịch sử xem", ""}), "Lịch sử xem");
    EXPECT_EQ(tvAccountRowSpoken({"version", "Cập nhật app", "0.1.0 ›"}), "Cập nhật app, 0.1.0");
    EXPECT_EQ(tvAccountName(AppUser{}), "Tài khoản KORVANTA");
    EXPECT_EQ(tvAccountName(AppUser{.name = QStringLiteral("Lâm Phong")}), "Lâm Phong");
    EXPECT_TRUE(tvRenewalNote(true).startsWith("Mua VIP trong app sắp mở."));
    EXPECT_EQ(tvRenewalNote(false), "Gia hạn: chọn \"Mua VIP\" ở menu, quét QR bằng điện thoại");

    const AppUser user{.tuvi = 12345, .linhthach = 1200};
    // Numbers are grouped with dots, 12345 becoming 12.345. The flag adds the hint about where the
    // stones are spent.
    EXPECT_EQ(tvCultivationLine(user, false), "Tu vi 12.345 · 1.200 linh thạch");
    EXPECT_EQ(tvCultivationLine(user, true), "Tu vi 12.345 · 1.200 linh thạch · dùng ở Tụ Bảo Các trong menu");
    ShopMe shop;
    // No shop data and a realm without a name both fall back to the general heading.
    EXPECT_EQ(tvCultivationHeading(std::nullopt), "Tu vi");
    EXPECT_EQ(tvCultivationHeading(shop), "Tu vi") << "a realm without a name";
    shop.realm.name = QStringLiteral("Trúc Cơ");
    EXPECT_EQ(tvCultivationHeading(shop), "Trúc Cơ");
}

TEST_F(TvAccountViewTest, TheHubSignedInAndSignedOut) {
    const DeviceIdentity identity(QStringLiteral("device-1"), DeviceKind::tv, QStringLiteral("android-tv"), QString(),
                                  QStringLiteral("0.1.0"), 1, QStringLiteral("12"));
    // The base overrides come first and the others are appended, so the session keeps index 1 for
    // the signed-out half below.
    std::vector<Override> more = overrides(someone(QStringLiteral("Lâm Phong")));
    more.push_back(deviceIdentityProvider.overrideWithValue(identity));
    more.push_back(tvAccountUpdateStatusProvider.overrideWithValue(UpdateStatus{updateNone}));
    // An empty optional means no purchase block.
    more.push_back(purchaseBlockProvider.overrideWithValue(std::optional<PurchaseBlock>()));
    more.push_back(shopEnabledProvider.overrideWithValue(false));
    {
        // The inner block ends the first scope and page before the second pair is built, so the
        // two halves never run side by side. Within it the page is declared last and is destroyed
        // first, while its scope still exists.
        kxtest::DeviceScope tv{DeviceKind::tv, false, more};
        kxtest::QmlViewFixture page{kxtest::tvAccountSize};
        ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvAccountView.qml"))) << page.errors().toStdString();
        ASSERT_TRUE(shown(page, "tv-account-logout"));
        // Focus may arrive after the page is visible, so it is waited for rather than read once.
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-account-history"; }));
        QQuickItem* device = page.find("tv-account-device");
        ASSERT_TRUE(device);
        // The identity was built with an empty device name, hence the "Android TV" fallback.
        EXPECT_EQ(kxtest::attached(device, "Accessible.name").toString(), "Thiết bị, Android TV");
        EXPECT_EQ(kxtest::attached(page.find("tv-account-version"), "Accessible.name").toString(),
                  "Cập nhật app, 0.1.0 · mới nhất");
        EXPECT_EQ(kxtest::attached(page.find("tv-account-terms"), "Accessible.name").toString(),
                  "Điều khoản và quyền riêng tư, Quét QR");
        // A reader finds whose account it is, its VIP and cultivation, and the sections.
        QAccessible::setActive(true);
        // The interface is queried once accessibility is active; the lookups below start from this
        // window.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&page.view());
        // Gives a role only when exactly one readable element has the name. A missing or doubled
        // name yields NoRole and fails the comparison.
        const auto readAs = [&](const QString& name) {
            const QList<QAccessibleInterface*> found = kxtest::readableNamed(window, name);
            return found.size() == 1 ? found.first()->role() : QAccessible::NoRole;
        };
        // The expected text is taken from the page itself, so this checks that the note can be
        // read, not how it is worded.
        const QString renewal = page.find("tv-account-renewal")->property("text").toString();
        // An empty note would make the search by name below meaningless.
        ASSERT_FALSE(renewal.isEmpty());
        struct Read {
            QString name;
            QAccessible::Role role;
        };
        for (const Read& read : {Read{"Lâm Phong", QAccessible::Heading}, Read{renewal, QAccessible::StaticText},
                                 Read{"Xem phim", QAccessible::Heading}, Read{"Ứng dụng", QAccessible::Heading}})
            EXPECT_EQ(readAs(read.name), read.role) << read.name.toStdString() << " in "
                                                     << kxtest::readableNames(window).join(" | ").toStdString();
        // The active state belongs to the whole process, so it is switched off again before the
        // key checks.
        QAccessible::setActive(false);
        // The rows form two columns: history and ranking on top, notifications below history.
        // Right therefore moves to the neighbour, while Down passes over ranking.
        press(page, Qt::Key_Right);
        EXPECT_EQ(focusedName(page), "tv-account-ranking");
        press(page, Qt::Key_Left);
        EXPECT_EQ(focusedName(page), "tv-account-history");
        press(page, Qt::Key_Down);
        EXPECT_EQ(focusedName(page), "tv-account-notifications");
        press(page, Qt::Key_Up);
        page.settle();
        page.grab(QStringLiteral("tv_account_signed_in.png"));
    }
    // Only the session entry changes; the device, update, purchase and shop overrides are reused
    // as they are.
    more[1] = signedInProvider.overrideWithValue(std::optional<SignedIn>());
    kxtest::DeviceScope tv{DeviceKind::tv, false, more};
    kxtest::QmlViewFixture page{kxtest::tvAccountSize};
    ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvAccountView.qml"))) << page.errors().toStdString();
    ASSERT_TRUE(shown(page, "tv-account-signed-out"));
    // The signed-out page must replace the rows, not merely appear along with them.
    EXPECT_FALSE(kxtest::visibleInWindow(page.view(), "tv-account-history"));
    page.settle();
    page.grab(QStringLiteral("tv_account_signed_out.png"));
}

}  // namespace tv_account_hub_test

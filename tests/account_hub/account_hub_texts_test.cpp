// The account hub's pure models and texts: the VIP card in each state, the version
// label, the card and row texts, the hub's device order and the Vietnamese date.
#include "data/format.h"
#include "features/account/account_data.h"
#include "features/account/widgets/account_card_views.h"
#include "features/account/widgets/account_texts.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;

// Local time at noon, well away from midnight, where a change of clocks or a rounding could move
// the result to another day.
QDateTime localDate(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// Every field is given directly, and daysLeft is not worked out from expiresAt. A case can
// therefore combine a date with any number of days, negative ones included.
VipStatus vip(bool isVip, std::optional<QDateTime> expiresAt, qint64 daysLeft = 0, bool superadmin = false) {
    VipStatus status;
    status.isVip = isVip;
    status.expiresAt = std::move(expiresAt);
    status.daysLeft = daysLeft;
    status.isSuperadmin = superadmin;
    return status;
}

// The table goes through the states in the order that decides between them. A superadmin outranks
// date and days and gets neither button nor note. A VIP sees the days left, with -3 shown as 0.
// Without VIP, the expiry date separates "lapsed" from "never". Switching payments off removes the
// action and sets the note, but leaves headline and detail alone.
TEST(VipCardModelTest, EachStateWithPaymentsOnAndOff) {
    struct Case {
        const char* name;
        VipStatus status;
        bool payments;
        QString headline;
        QString detail;
        VipAction action;
        std::optional<QString> note;
    };
    const QString closed = QStringLiteral("Mua VIP trong app sắp mở");
    // A fixed date is enough because the headline takes its days from daysLeft: "Còn 12 ngày"
    // comes out the same whatever day the test runs.
    const QDateTime expiry = localDate(2026, 3, 5);
    const std::vector<Case> cases = {
        {"superadmin", vip(true, expiry, 10, true), true, "Quản trị viên", "Xem mọi phim, không giới hạn hạn dùng",
         VipAction::none, std::nullopt},
        {"vip renews", vip(true, expiry, 12), true, "Còn 12 ngày", "Hết hạn 05/03/2026", VipAction::renew, std::nullopt},
        {"vip, negative days", vip(true, expiry, -3), true, "Còn 0 ngày", "Hết hạn 05/03/2026", VipAction::renew,
         std::nullopt},
        {"vip without expiry", vip(true, std::nullopt, 4), true, "Còn 4 ngày", "", VipAction::renew, std::nullopt},
        {"vip, payments off", vip(true, expiry, 12), false, "Còn 12 ngày", "Hết hạn 05/03/2026", VipAction::none,
         closed},
        {"never vip", vip(false, std::nullopt), true, "Chưa có VIP", "Mua VIP để xem phim 4K và tải về xem offline",
         VipAction::buy, std::nullopt},
        {"never vip, payments off", vip(false, std::nullopt), false, "Chưa có VIP",
         "Mua VIP để xem phim 4K và tải về xem offline", VipAction::none, closed},
        {"lapsed", vip(false, expiry), true, "Đã hết hạn", "Hết hạn 05/03/2026", VipAction::buy, std::nullopt},
        {"lapsed, payments off", vip(false, expiry), false, "Đã hết hạn", "Hết hạn 05/03/2026", VipAction::none,
         closed},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since all the cases fail on the same lines.
        SCOPED_TRACE(c.name);
        // The platform is passed explicitly because the closed-payments note depends on it. iOS
        // has a different text, checked after the loop.
        const VipCardModel model = vipCardModel(c.status, c.payments, HostOs::macos);
        EXPECT_EQ(model.label, "VIP");
        EXPECT_EQ(model.headline, c.headline);
        EXPECT_EQ(model.detail, c.detail);
        EXPECT_EQ(model.action, c.action);
        EXPECT_EQ(model.note, c.note);
    }
    EXPECT_EQ(paymentsClosedNoteForPlatform(HostOs::ios), "Quản lý VIP trên web");
    EXPECT_EQ(toString(VipAction::renew), "VipAction.renew");
}

// A card shows a button or a note. With no action both button labels are empty and the note is
// filled; with renew or buy there is a shorter label for the phone and one that mentions QR for
// the desktop.
TEST(VipCardModelTest, CardViewShowsButtonOrNote) {
    const AccountVipView renew = AccountVipView::of(vipCardModel(vip(true, std::nullopt, 3), true, HostOs::macos));
    EXPECT_EQ(renew.buttonLabel, "Gia hạn");
    EXPECT_EQ(renew.desktopButtonLabel, "Gia hạn bằng QR");
    // The desktop headline puts "VIP · " in front and lowers the first letter, so "Còn 3 ngày"
    // becomes "còn 3 ngày".
    EXPECT_EQ(renew.desktopHeadline, "VIP · còn 3 ngày");
    const AccountVipView closed = AccountVipView::of(vipCardModel(vip(false, localDate(2025, 1, 2)), false));
    EXPECT_EQ(closed.buttonLabel, "");
    EXPECT_EQ(closed.desktopButtonLabel, "");
    EXPECT_EQ(closed.note, "Mua VIP trong app sắp mở");
    const AccountVipView buy = AccountVipView::of(vipCardModel(vip(false, std::nullopt), true));
    EXPECT_EQ(buy.buttonLabel, "Mua VIP");
    EXPECT_EQ(buy.desktopButtonLabel, "Mua VIP bằng QR");
}

// Build number 0 counts as none and leaves out the brackets. Without a version the label is empty,
// even when there is a build number such as 57.
TEST(AppVersionLabelTest, BuildNumberOnlyFromOne) {
    EXPECT_EQ(appVersionLabel(QStringLiteral("1.4.2"), 0), "1.4.2");
    EXPECT_EQ(appVersionLabel(QStringLiteral("1.4.2"), 57), "1.4.2 (57)");
    EXPECT_EQ(appVersionLabel(QString(), 57), "");
}

// Day and month always take two digits, so 5 March gives "05/03". The year is written as it is:
// 987 stays three digits and gets no leading zero.
TEST(FormatDateViTest, PadsDayAndMonthNotYear) {
    EXPECT_EQ(formatDateVi(localDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(formatDateVi(localDate(987, 12, 31)), "31/12/987");
    // A UTC time is shown as the local date.
    const QDateTime utc = localDate(2024, 7, 9).toUTC();
    EXPECT_EQ(formatDateVi(utc), "09/07/2024");
}

// Position and duration are in seconds. The tests vary these two and the completed flag to reach
// each form of the meta text.
HistoryItem historyItem(QString title, QString episode, qint64 position, qint64 duration, bool completed = false) {
    HistoryItem item;
    item.movie.title = std::move(title);
    item.episode.title = std::move(episode);
    item.positionSec = position;
    item.durationSec = duration;
    item.completed = completed;
    return item;
}

// The first and last words of the name give the initials, so "nguyễn văn  ánh" becomes "NÁ". The
// email is used only when the name is blank, and "?" stands in when both are. The last case is a
// letter that takes two UTF-16 units, which would be cut in half if only the first QChar were
// taken. Its literal is split before "bc" because those letters would otherwise be read as part of
// the hex escape.
TEST(AccountTextsTest, InitialsByCodePoint) {
    struct Case {
        QString name, email, initials;
    };
    const std::vector<Case> cases = {
        {"   ", "", "?"},
        {"", "  ", "?"},
        {"lâm", "x@y.z", "L"},
        {"lâm    phong", "", "LP"},
        {"nguyễn văn  ánh", "", "NÁ"},
        {" ", "ơi@korvanta.test", "Ơ"},
        {QString::fromUtf8("\xF0\x9D\x90\x80" "bc"), "", QString::fromUtf8("\xF0\x9D\x90\x80")},  // outside the BMP
    };
    for (const Case& c : cases)
        EXPECT_EQ(accountInitials(c.name, c.email), c.initials) << c.name.toStdString();
}

// An episode title that is only a number gets "Tập" in front, other text is trimmed and used as it
// is, and a blank one adds nothing, not even the dot.
TEST(AccountTextsTest, HistoryTitleAndMeta) {
    EXPECT_EQ(hub::historyTitle(historyItem("Phàm Nhân", "12", 0, 0)), "Phàm Nhân · Tập 12");
    EXPECT_EQ(hub::historyTitle(historyItem("Phàm Nhân", " Ngoại truyện ", 0, 0)), "Phàm Nhân · Ngoại truyện");
    EXPECT_EQ(hub::historyTitle(historyItem("Phàm Nhân", "  ", 0, 0)), "Phàm Nhân");

    // One moment is shared by all the checks and passed in, so the relative times do not depend on
    // how long the test takes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ten seconds are left, shown as 1 minute and not 0. The next line has the full 1500 seconds
    // left, which is 25 minutes.
    EXPECT_EQ(hub::historyMeta(historyItem("a", "1", 1490, 1500), now), "Còn 1 phút");
    EXPECT_EQ(hub::historyMeta(historyItem("a", "1", 0, 1500), now), "Còn 25 phút");
    // A position past the end counts as finished. In the line after it the completed flag decides,
    // although 1490 seconds remain.
    EXPECT_EQ(hub::historyMeta(historyItem("a", "1", 1600, 1500), now), "Đã xem hết");
    EXPECT_EQ(hub::historyMeta(historyItem("a", "1", 10, 1500, true), now), "Đã xem hết");
    // With a duration of 0 the time left cannot be told. The text then falls back to when the film
    // was watched, 7200 seconds ago being 2 hours, and is empty if that is unknown too.
    HistoryItem unknownLength = historyItem("a", "1", 10, 0);
    EXPECT_EQ(hub::historyMeta(unknownLength, now), "");
    unknownLength.watchedAt = now.addSecs(-7200);
    EXPECT_EQ(hub::historyMeta(unknownLength, now), "2 giờ trước");
}

AuthDevice device(QString type, QString platform, QString name = {}, bool current = false,
                  std::optional<QDateTime> lastSeen = std::nullopt) {
    AuthDevice d;
    // The id is put together first because the next lines move the three strings away. Built
    // later, it would be made from moved-from strings.
    d.id = type + platform + name;
    d.type = std::move(type);
    d.platform = std::move(platform);
    d.name = std::move(name);
    d.current = current;
    d.lastSeenAt = std::move(lastSeen);
    return d;
}

// The type picks the group and the platform the name within it. A TV without a platform reads
// "Android TV", a desktop on "linux" reads "Windows", and an unknown type falls back to "Thiết
// bị". The device's own name is trimmed and added after a dot, and a blank one is left out.
TEST(AccountTextsTest, HubDeviceTitleAndMeta) {
    EXPECT_EQ(hub::deviceTitle(device("desktop", "linux")), "Windows");
    EXPECT_EQ(hub::deviceTitle(device("desktop", "macos", " Mac ")), "macOS · Mac");
    EXPECT_EQ(hub::deviceTitle(device("tv", "")), "Android TV");
    EXPECT_EQ(hub::deviceTitle(device("tv", "tvos")), "Apple TV");
    EXPECT_EQ(hub::deviceTitle(device("tv", "tizen")), "TV Samsung");
    EXPECT_EQ(hub::deviceTitle(device("tv", "webos", "   ")), "TV LG");
    EXPECT_EQ(hub::deviceTitle(device("phone", "ios", "iPhone")), "Điện thoại · iPhone");
    EXPECT_EQ(hub::deviceTitle(device("watch", "")), "Thiết bị");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The device in use reads "Đang dùng" even though it has a last-seen time. The others show
    // that time, or a text of their own when there is none.
    EXPECT_EQ(hub::deviceMeta(device("phone", "", "", true, now), now), "Đang dùng");
    EXPECT_EQ(hub::deviceMeta(device("phone", ""), now), "Chưa rõ lần dùng cuối");
    EXPECT_EQ(hub::deviceMeta(device("phone", "", "", false, now), now), "Xem lần cuối vừa xong");
    EXPECT_EQ(hub::deviceMeta(device("phone", "", "", false, now.addSecs(-300)), now), "Xem lần cuối 5 phút trước");
    EXPECT_EQ(AccountDeviceView::of(device("tv", "", "Phòng khách")).removeLabel, "Đăng xuất Android TV · Phòng khách");
}

// This device comes first although it has no last-seen time. The rest go from the most recent to
// the oldest, and a device never seen goes last. The input is in none of these orders, so an
// unsorted list would fail.
TEST(AccountTextsTest, HubDeviceOrder) {
    const QDateTime t = QDateTime::currentDateTimeUtc();
    const QList<AuthDevice> sorted = hub::sortDevices({
        device("phone", "", "never"),
        device("phone", "", "old", false, t.addDays(-3)),
        device("phone", "", "here", true),
        device("phone", "", "new", false, t),
    });
    QStringList names;
    for (const AuthDevice& d : sorted)
        names << d.name;
    EXPECT_EQ(names, QStringList({"here", "new", "old", "never"}));
}

TEST(AccountTextsTest, CultivationAndHeadline) {
    EXPECT_EQ(tuviLine(2500, 10000), "Tu vi 2.500 / 10.000");
    // Without a next threshold the slash and the second number are left out.
    EXPECT_EQ(tuviLine(2500, std::nullopt), "Tu vi 2.500");

    VipCardModel model;
    model.headline = QStringLiteral("Chưa có VIP");
    EXPECT_EQ(desktopHeadline(model), "VIP · chưa có VIP");
    // An empty headline gives "VIP" alone, without a dangling dot.
    model.headline.clear();
    EXPECT_EQ(desktopHeadline(model), "VIP");

    RealmView view;
    EXPECT_EQ(fraction(view), 0);
    // The realm has to be given a value before the loop writes through it. Without one the
    // fraction is 0, as checked just above.
    view.realm = Realm{};
    // The fraction is percent / 100 held between 0 and 1: 40 gives 0.4, while 150 and -5 stop at
    // the ends.
    for (const auto& [percent, expected] : std::vector<std::pair<double, double>>{{150, 1}, {-5, 0}, {40, 0.4}}) {
        view.realm->percent = percent;
        EXPECT_DOUBLE_EQ(fraction(view), expected) << percent;
    }
}

// Without the shop's answer the numbers come from the user and there is no realm. With it, both
// numbers and the realm come from the shop, so 1850 and 1200 replace the user's 10 and 20.
TEST(AccountTextsTest, RealmViewFromUserOrShop) {
    AppUser user;
    user.tuvi = 10;
    user.linhthach = 20;
    EXPECT_EQ(RealmView::from(user, std::nullopt), (RealmView{10, 20, std::nullopt}));
    ShopMe shop;
    shop.tuvi = 1850;
    shop.linhthach = 1200;
    shop.realm.name = QStringLiteral("Trúc Cơ");
    EXPECT_EQ(RealmView::from(user, shop), (RealmView{1850, 1200, shop.realm}));
    const AccountRealmView card = AccountRealmView::of(RealmView::from(user, std::nullopt));
    // With no realm to name, the card shows a general title instead of an empty one.
    EXPECT_EQ(card.name, "Tu luyện");
    EXPECT_EQ(card.balance, "Linh thạch 20");
    // The desktop text puts the number before the unit and groups its thousands with a dot; the
    // phone text above puts the unit first.
    EXPECT_EQ(AccountRealmView::of(RealmView::from(user, shop)).desktopBalance, "1.200 linh thạch");
}

}  // namespace

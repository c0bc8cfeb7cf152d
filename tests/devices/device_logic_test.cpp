// The devices page's own device logic: order, last-seen wording by local dates, name
// checks, kind labels and texts, and which failures mean the service cannot rename.
#include "core/network/api_exception.h"
#include "features/account/devices/device_logic.h"
#include "features/account/devices/device_rename_repository.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::AuthDevice;

QDateTime logicLocal(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

AuthDevice logicDevice(const QString& id, std::optional<QDateTime> lastSeen, std::optional<QDateTime> created = {},
                       bool current = false) {
    AuthDevice device;
    device.id = id;
    device.type = QStringLiteral("phone");
    device.lastSeenAt = lastSeen;
    device.createdAt = created;
    device.current = current;
    return device;
}

QStringList logicIds(const QList<AuthDevice>& list) {
    QStringList ids;
    for (const AuthDevice& device : list)
        ids << device.id;
    return ids;
}

TEST(DeviceLogic, SortDevicesPutsThisDeviceFirstThenTheLatestDateUndatedLast) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* name;
        QList<AuthDevice> devices;
        std::optional<QString> rowId;
        QStringList expected;
    } cases[] = {
        {"current but older first",
         {logicDevice("new", now), logicDevice("old", now.addDays(-30), {}, true)},
         std::nullopt,
         {"old", "new"}},
        {"row id match with current false",
         {logicDevice("a", now), logicDevice("mine", now.addDays(-3))},
         QStringLiteral("mine"),
         {"mine", "a"}},
        {"empty row id matches nothing",
         {logicDevice("a", now.addDays(-1)), logicDevice("", now)},
         QString(),
         {"", "a"}},
        {"createdAt stands in for lastSeenAt",
         {logicDevice("seen", now.addDays(-5)), logicDevice("created", std::nullopt, now.addDays(-1))},
         std::nullopt,
         {"created", "seen"}},
        {"undated last, in their order",
         {logicDevice("u1", std::nullopt), logicDevice("d", std::nullopt, now.addDays(-400)), logicDevice("u2", std::nullopt)},
         std::nullopt,
         {"d", "u1", "u2"}},
    };
    for (const Case& c : cases) {
        const QList<AuthDevice> input = c.devices;
        EXPECT_EQ(logicIds(kx::devices::sortDevices(input, c.rowId)), c.expected) << c.name;
        EXPECT_EQ(input, c.devices) << c.name << ": the input stays as it was";
    }
}

TEST(DeviceLogic, LastSeenTextCountsLocalCalendarDays) {
    const QDateTime now = logicLocal(2025, 3, 12, 0, 1);
    struct Case {
        QDateTime seen;
        QString expected;
    } cases[] = {
        {logicLocal(2025, 3, 11, 23, 59), "hôm qua"},  // two minutes ago, but yesterday
        {logicLocal(2025, 3, 12, 0, 0), "hôm nay"},
        {logicLocal(2025, 3, 14, 9, 0), "hôm nay"},  // a clock ahead of ours
        {logicLocal(2025, 3, 10, 0, 2), "2 ngày trước"},
        {logicLocal(2025, 3, 6, 23, 0), "6 ngày trước"},
        {logicLocal(2025, 3, 5, 12, 0), "05/03/2025"},
        {logicLocal(2024, 12, 25, 8, 0), "25/12/2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::devices::lastSeenText(c.seen, now), c.expected) << c.seen.toString(Qt::ISODate).toStdString();
    // A time given in UTC counts by its local date.
    EXPECT_EQ(kx::devices::lastSeenText(logicLocal(2025, 3, 11, 23, 59).toUTC(), now), "hôm qua");
}

TEST(DeviceLogic, ValidateDeviceNameChecksTheNormalisedNameByCodePoints) {
    EXPECT_EQ(kx::devices::normalizeDeviceName(" \t TV \t\t phòng   khách \n"), "TV phòng khách");
    const QString sixty(60, QLatin1Char('a'));
    const QString emoji = QString::fromUcs4(U"\U0001F4FA");  // one code point, two UTF-16 units
    struct Case {
        QString name;
        std::optional<QString> expected;
    } cases[] = {
        {"  TV \t phòng khách ", std::nullopt},
        {" \t  ", "Tên thiết bị không được để trống"},
        {sixty, std::nullopt},
        {"  " + sixty + "  ", std::nullopt},
        {sixty + "a", "Tên thiết bị tối đa 60 ký tự"},
        {QString(59, QLatin1Char('a')) + emoji, std::nullopt},
        {sixty + emoji, "Tên thiết bị tối đa 60 ký tự"},
        {"TV <b>", "Tên thiết bị có ký tự không hợp lệ"},
        {"TV >", "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\u202Eabc"), "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\u200Bx"), "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\u2066x"), "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\uFEFF"), "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\u0001x"), "Tên thiết bị có ký tự không hợp lệ"},
        {QString::fromUcs4(U"TV\u0090x"), "Tên thiết bị có ký tự không hợp lệ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::devices::validateDeviceName(c.name), c.expected) << c.name.toStdString();
}

TEST(DeviceLogic, RenameIsUnsupportedOnA405OrA404WithoutTheServicesNotFound) {
    struct Case {
        kx::ApiException error;
        bool expected;
    } cases[] = {
        {kx::ApiException("BAD_RESPONSE", "x", 405), true},
        {kx::ApiException("BAD_RESPONSE", "x", 404), true},
        {kx::ApiException("NOT_FOUND", "x", 404), false},
        {kx::ApiException("NOT_FOUND", "x", 405), true},
        {kx::ApiException("INTERNAL", "x", 500), false},
        {kx::ApiException("NETWORK", "x"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::isDeviceRenameUnsupported(c.error), c.expected) << c.error.code().toStdString();
}

TEST(DeviceLogic, TitlesMetaRulesAndTheSignOutQuestion) {
    struct Label {
        const char* type;
        const char* platform;
        const char* expected;
    } labels[] = {
        {"phone", "ios", "Điện thoại"}, {"tv", "tvos", "Apple TV"},   {"tv", "tizen", "TV Samsung"},
        {"tv", "webos", "TV LG"},       {"tv", "android", "Android TV"}, {"desktop", "windows", "Windows"},
        {"desktop", "macos", "macOS"},  {"desktop", "linux", "Máy tính"}, {"watch", "tvos", "Thiết bị"},
    };
    for (const Label& l : labels)
        EXPECT_EQ(kx::devices::deviceTypeLabel(l.type, l.platform), l.expected) << l.type << " " << l.platform;

    AuthDevice tv = logicDevice("t", std::nullopt);
    tv.type = "tv";
    tv.platform = "webos";
    tv.name = "  ";
    EXPECT_EQ(kx::devices::deviceTitle(tv), "TV LG");
    tv.name = " Phòng khách ";
    tv.appVersion = " 2.1.0 ";
    EXPECT_EQ(kx::devices::deviceTitle(tv), "TV LG · Phòng khách");
    EXPECT_EQ(kx::devices::deviceMeta(tv, false), "Chưa rõ lần dùng cuối · bản 2.1.0");
    EXPECT_EQ(kx::devices::deviceMeta(tv, true), "Đang dùng · bản 2.1.0");
    const QDateTime now = logicLocal(2025, 3, 12, 10, 0);
    tv.lastSeenAt = now.addDays(-1);
    tv.appVersion.clear();
    EXPECT_EQ(kx::devices::deviceMeta(tv, false, now), "Xem lần cuối hôm qua");

    EXPECT_EQ(kx::devices::deviceRules(2),
              QStringList({"Mỗi tài khoản dùng được tối đa 1 điện thoại, 1 TV và 1 máy tính. Đăng nhập máy mới cùng "
                           "loại sẽ thay máy cũ.",
                           "Mỗi lúc chỉ xem được trên 2 thiết bị. Máy khác đang xem thì bạn có thể dừng máy kia để "
                           "xem ở máy này."}));
    const auto other = kx::devices::removeDeviceConfirm(tv, false);
    EXPECT_EQ(other.title, "Đăng xuất TV LG · Phòng khách?");
    EXPECT_EQ(other.message, "Máy đó sẽ bị đăng xuất ngay.");
    const auto mine = kx::devices::removeDeviceConfirm(tv, true);
    EXPECT_EQ(mine.title, "Đăng xuất máy này?");
    EXPECT_EQ(mine.message, "Bạn sẽ phải đăng nhập lại trên máy này.");
}

}  // namespace

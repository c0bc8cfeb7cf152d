// The signed-in user and the VIP state: lenient reading, the strict number and flag
// rules, and the round trip through the session cache.
#include "data/models/user.h"
#include "data/models/vip.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <limits>

namespace {

using kx::AppUser;
using kx::VipReminder;
using kx::VipReminderStage;
using kx::VipStatus;
using kxtest::js;
using kxtest::jsonObject;

// The tests hand JSON text to the user and VIP models' fromJson and compare the result with
// expected fields or with a default-built object, which stands for nothing usable having been
// sent. They pin down the difference between a value of the wrong type, which falls back to an
// empty or default field, and a number that merely needs truncating or clamping. The round-trip
// tests go from toJson through document text and back to fromJson, so what is written must also
// satisfy the reading rules. Each test builds its own values, so none depends on another having
// run.
TEST(AppUser, ValueThatIsNoObjectGivesTheEmptyUser) {
    for (const char* text : {"[1,2]", "null", "\"user\"", "7", "true", "missing"})
        EXPECT_EQ(AppUser::fromJson(js(text)), AppUser{}) << text;
}

TEST(AppUser, BalancesCountOnlyJsonNumbers) {
    // Fractions are cut toward zero, not rounded down: -3.5 gives -3, not -4. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so that case passes only while whole numbers are read
    // without a detour through double. 1e300 does not fit in qint64 and stops at its maximum.
    const struct {
        const char* sent;
        qint64 read;
    } cases[] = {
        {"12", 12},
        {"\"12\"", 0},
        {"12.9", 12},
        {"-3.5", -3},
        {"true", 0},
        {"null", 0},
        {"9007199254740993", 9007199254740993},
        {"1e300", std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        const QByteArray sent = c.sent;
        const AppUser user = AppUser::fromJson(jsonObject("{\"tuvi\": " + sent + ", \"linhthach\": " + sent + "}"));
        EXPECT_EQ(user.tuvi, c.read) << c.sent;
        EXPECT_EQ(user.linhthach, c.read) << c.sent;
    }
}

TEST(AppUser, TextsMustBeTexts) {
    // A wrongly typed member costs only itself: the number 42 is not turned into the text "42",
    // and the name and balance beside it are still read.
    const AppUser user = AppUser::fromJson(
        jsonObject(R"({"id": 42, "name": "Lâm Phong", "email": null, "avatar": ["x"], "tuvi": 5})"));
    EXPECT_EQ(user.id, QString());
    EXPECT_EQ(user.name, QStringLiteral("Lâm Phong"));
    EXPECT_EQ(user.email, QString());
    EXPECT_EQ(user.avatar, QString());
    EXPECT_EQ(user.tuvi, 5);
}

TEST(AppUser, RoundTripAndCopyWith) {
    const AppUser user{QStringLiteral("u1"), QStringLiteral("Tiêu Viêm"), QStringLiteral("tv@example.vn"),
                       QStringLiteral("https://cdn.example.vn/a.png"), 1200, 35};
    const QJsonObject json = user.toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. A field added to
    // toJson or dropped from it makes this fail.
    EXPECT_EQ(json.keys(), (QStringList{"avatar", "email", "id", "linhthach", "name", "tuvi"}));
    // Through text, as the session cache stores it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    EXPECT_EQ(AppUser::fromJson(reread), user);
    // Equal users must hash equally, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(AppUser::fromJson(reread)), qHash(user));

    const AppUser renamed = user.copyWith({.name = QStringLiteral("Tiêu Huân Nhi")});
    EXPECT_EQ(renamed.name, QStringLiteral("Tiêu Huân Nhi"));
    EXPECT_EQ(renamed.avatar, user.avatar);
    EXPECT_EQ(renamed.tuvi, user.tuvi);
    // An empty avatar that is given replaces the old one, while members left out keep their
    // values. copyWith therefore has to tell "not given" apart from "given as empty".
    const AppUser earned = user.copyWith({.avatar = QString(), .tuvi = 1300});
    EXPECT_EQ(earned.avatar, QString());
    EXPECT_EQ(earned.tuvi, 1300);
    EXPECT_EQ(earned.id, user.id);
    EXPECT_EQ(earned.email, user.email);
    EXPECT_EQ(earned.linhthach, user.linhthach);
    EXPECT_NE(earned, user);
}

TEST(VipStatus, ValueThatIsNoObjectGivesTheDefaultStatus) {
    for (const char* text : {"[]", "null", "\"vip\"", "1"}) {
        const VipStatus status = VipStatus::fromJson(js(text));
        EXPECT_EQ(status, VipStatus{}) << text;
        EXPECT_FALSE(status.isVip);
        EXPECT_FALSE(status.expiresAt.has_value());
        EXPECT_EQ(status.reminder, VipReminder{});
        EXPECT_FALSE(status.lastPlanMonths.has_value());
    }
}

TEST(VipStatus, FlagsAreOnlyTheLiteralTrue) {
    for (const char* text : {"\"true\"", "1", "null"}) {
        const QByteArray sent = text;
        const VipStatus status = VipStatus::fromJson(jsonObject("{\"isVip\": " + sent + ", \"isSuperadmin\": " + sent + "}"));
        EXPECT_FALSE(status.isVip) << text;
        EXPECT_FALSE(status.isSuperadmin) << text;
    }
    const VipStatus status = VipStatus::fromJson(jsonObject(R"({"isVip": true, "isSuperadmin": true})"));
    EXPECT_TRUE(status.isVip);
    EXPECT_TRUE(status.isSuperadmin);
}

TEST(VipStatus, LastPlanMonthsKeepsOnlyOfferedLengths) {
    // The fraction is cut before the length is compared with 1, 6 and 12, so 12.7 counts as 12. A
    // number outside that set, such as 3 or -6, gives no value instead of the nearest plan, and
    // the text "6" is not converted.
    const struct {
        const char* sent;
        std::optional<int> read;
    } cases[] = {
        {"1", 1}, {"6", 6}, {"12", 12}, {"6.0", 6}, {"12.7", 12}, {"3", std::nullopt},
        {"0", std::nullopt}, {"\"6\"", std::nullopt}, {"null", std::nullopt}, {"-6", std::nullopt},
    };
    for (const auto& c : cases) {
        const VipStatus status = VipStatus::fromJson(jsonObject(QByteArray("{\"lastPlanMonths\": ") + c.sent + "}"));
        EXPECT_EQ(status.lastPlanMonths, c.read) << c.sent;
    }
}

TEST(VipStatus, ExpiryIsReadAsUtc) {
    // 03:04:05 at +07:00 is 20:04:05 UTC on the day before, so the date moves to 1 January as
    // well.
    const VipStatus status = VipStatus::fromJson(jsonObject(R"({"expiresAt": "2025-01-02T03:04:05+07:00"})"));
    ASSERT_TRUE(status.expiresAt.has_value());
    // QDateTime compares instants whatever their zone, so the time spec needs a check of its own.
    EXPECT_EQ(status.expiresAt->timeSpec(), Qt::UTC);
    EXPECT_EQ(status.expiresAt->date(), QDate(2025, 1, 1));
    EXPECT_EQ(status.expiresAt->time(), QTime(20, 4, 5));

    // Seconds since the epoch are refused here, although a payment order's expiry accepts them.
    for (const char* text : {"\"sắp hết hạn\"", "1735787045", "null", "\"\""}) {
        const VipStatus other = VipStatus::fromJson(jsonObject(QByteArray("{\"expiresAt\": ") + text + "}"));
        EXPECT_FALSE(other.expiresAt.has_value()) << text;
    }
}

TEST(VipStatus, DaysLeftCountsOnlyNumbers) {
    // Like the balances, the count is cut and not rounded: 6.8 days gives 6.
    EXPECT_EQ(VipStatus::fromJson(jsonObject(R"({"daysLeft": 6.8})")).daysLeft, 6);
    EXPECT_EQ(VipStatus::fromJson(jsonObject(R"({"daysLeft": "6"})")).daysLeft, 0);
}

TEST(VipReminder, StageKeyAndBanner) {
    // An unknown stage is dropped alone; the key and the banner flag sent with it survive.
    const VipReminder unknown =
        VipReminder::fromJson(jsonObject(R"({"stage": "d14", "key": "vip-2025-01-d14", "showBanner": true})"));
    EXPECT_FALSE(unknown.stage.has_value());
    EXPECT_EQ(unknown.key, QStringLiteral("vip-2025-01-d14"));
    EXPECT_TRUE(unknown.showBanner);

    // Stage names match exactly, so a capital letter or a trailing space gives no stage.
    const struct {
        const char* stage;
        std::optional<VipReminderStage> read;
    } stages[] = {
        {"\"d7\"", VipReminderStage::d7},   {"\"d3\"", VipReminderStage::d3},
        {"\"d1\"", VipReminderStage::d1},   {"\"expired\"", VipReminderStage::expired},
        {"\"D7\"", std::nullopt},           {"\"expired \"", std::nullopt},
        {"7", std::nullopt},                {"null", std::nullopt},
    };
    for (const auto& c : stages)
        EXPECT_EQ(VipReminder::fromJson(jsonObject(QByteArray("{\"stage\": ") + c.stage + "}")).stage, c.read)
            << c.stage;

    // An empty key counts as no key, and the number 1 does not switch the banner on.
    const VipReminder emptyKey = VipReminder::fromJson(jsonObject(R"({"stage": "d1", "key": "", "showBanner": 1})"));
    EXPECT_FALSE(emptyKey.key.has_value());
    EXPECT_FALSE(emptyKey.showBanner);
    EXPECT_EQ(VipReminder::fromJson(js("\"d1\"")), VipReminder{});
}

TEST(VipStatus, RoundTripThroughTheSessionCache) {
    VipStatus status;
    status.isVip = true;
    // The 890 milliseconds are there on purpose: a format that stops at whole seconds would break
    // both the text check and the equality below.
    status.expiresAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    status.daysLeft = 3;
    status.reminder = VipReminder{VipReminderStage::d3, QStringLiteral("vip-d3-2025-03"), true};
    status.lastPlanMonths = 6;

    const QJsonObject json = status.toJson();
    EXPECT_EQ(json.value("expiresAt").toString(), QStringLiteral("2025-03-04T05:06:07.890Z"));
    EXPECT_EQ(json.value("reminder").toObject().value("stage").toString(), QStringLiteral("d3"));
    EXPECT_EQ(json.value("lastPlanMonths").toInt(), 6);
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    EXPECT_EQ(VipStatus::fromJson(reread), status);
    EXPECT_EQ(qHash(VipStatus::fromJson(reread)), qHash(status));

    // A default status writes nulls and reads back as itself.
    const QJsonObject empty = VipStatus{}.toJson();
    // QJsonObject gives an undefined value for an absent key, and isNull is false for that. These
    // checks therefore require the keys to be present and hold null.
    EXPECT_TRUE(empty.value("expiresAt").isNull());
    EXPECT_TRUE(empty.value("lastPlanMonths").isNull());
    EXPECT_TRUE(empty.value("reminder").toObject().value("stage").isNull());
    EXPECT_TRUE(empty.value("reminder").toObject().value("key").isNull());
    EXPECT_EQ(VipStatus::fromJson(empty), VipStatus{});

    // An expiry given in another zone is written as UTC and equals itself read back.
    VipStatus zoned;
    // The offset is in seconds, 25200 for +07:00. The copy read back is in UTC while this one
    // keeps its offset, so the two are equal only because the instant is compared and not the
    // zone.
    zoned.expiresAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 7 * 3600);
    EXPECT_EQ(zoned.toJson().value("expiresAt").toString(), QStringLiteral("2025-01-01T20:04:05.000Z"));
    EXPECT_EQ(VipStatus::fromJson(zoned.toJson()), zoned);
}

TEST(VipStatus, EqualityLooksAtTheReminder) {
    VipStatus a;
    VipStatus b;
    b.reminder.showBanner = true;
    EXPECT_NE(a, b);
    // Resetting the banner leaves the key as the only difference for the second comparison.
    b.reminder.showBanner = false;
    b.reminder.key = QString();  // a present empty key differs from none
    EXPECT_NE(a, b);
}

}  // namespace

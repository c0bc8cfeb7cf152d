// The key index: parameterised keys and the user's part of the table.
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "storage_fixture.h"
#include "test_support.h"

using namespace kx;
using kxtest::await;

namespace {

// Checks the exact text of the built keys, then which keys count as the user's, and finally the
// effect of that division on a real table. The last test stores keys of both kinds through
// AppDatabase, removes the rows under each user prefix and reads what is left from the database
// file.
TEST(KvKeys, ParameterisedKeysInsertTheirParameterUnchanged) {
    // Dots and percent signs in a parameter are not escaped: "vo.than" gives
    // story.last.vo.than.v1. The offlineTuvi key is the exception to plain insertion, as it trims
    // its parameter and puts "default" in place of a blank one, so " u1 " ends in u1.
    const std::vector<std::pair<QString, QString>> cases{
        {kvkeys::offlineTuvi(QString()), QStringLiteral("offline.tuvi.default")},
        {kvkeys::offlineTuvi(QStringLiteral("  ")), QStringLiteral("offline.tuvi.default")},
        {kvkeys::offlineTuvi(QStringLiteral(" u1 ")), QStringLiteral("offline.tuvi.u1")},
        {kvkeys::storyLast(QStringLiteral("vo.than")), QStringLiteral("story.last.vo.than.v1")},
        {kvkeys::storyVoice(QStringLiteral("a%b")), QStringLiteral("story.voice.a%b.v1")},
        {kvkeys::offlineItem(QStringLiteral("d_1")), QStringLiteral("offline.item.d_1")},
        {kvkeys::playerVariant(QStringLiteral("t1")), QStringLiteral("player.variant.t1")},
        {kvkeys::setting(QStringLiteral("wifiOnlyDownloads")), QStringLiteral("settings.wifiOnlyDownloads.v1")},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
}

TEST(KvKeys, OnlyUserAndAuthKeysBelongToTheUser) {
    for (const QString& key : {kvkeys::authMe, kvkeys::authLastUser, kvkeys::userSearchRecent,
                               kvkeys::userVipRemindersShown, kvkeys::userNotifSince})
        EXPECT_TRUE(kvkeys::isUserScoped(key)) << key.toStdString();
    // The prefix has to match up to and including its dot, so userX.a is not a user key, and
    // "notif" at the start does not count either. A key made with a user's id, such as
    // offlineTuvi("u"), still belongs to the device.
    for (const QString& key : {kvkeys::configSigned, kvkeys::offlineIndex, kvkeys::offlineTuvi(QStringLiteral("u")),
                               kvkeys::storyHistory, kvkeys::cleanupPending, QStringLiteral("userX.a"),
                               QStringLiteral("notif.since.v1")})
        EXPECT_FALSE(kvkeys::isUserScoped(key)) << key.toStdString();
}

class KvKeysStoreTest : public kxtest::StorageTest {};

// What the sign-out clean-up does with the table: the user's rows go, the device's stay.
TEST_F(KvKeysStoreTest, DeletingTheUserPrefixesKeepsEveryDeviceKey) {
    auto db = AppDatabase::open(folders);
    const QStringList userKeys{kvkeys::authMe, kvkeys::authLastUser, kvkeys::userSearchRecent,
                               kvkeys::userScheduleReminded, kvkeys::userNotifySystemShown};
    // The last key is there to catch a prefix that is too short: removing everything under "user"
    // without the dot would take userX.lookalike too.
    const QStringList deviceKeys{kvkeys::setting(QStringLiteral("skipIntro")), kvkeys::storyHistory,
                                 kvkeys::offlineIndex, kvkeys::offlineTuvi(QStringLiteral("u1")),
                                 kvkeys::storyLast(QStringLiteral("a.b")), QStringLiteral("userX.lookalike")};
    for (const QString& key : userKeys + deviceKeys)
        await(db->setValue(key, QStringLiteral("1")));
    for (const QString& prefix : kvkeys::userScopePrefixes())
        await(db->removeByPrefix(prefix));
    QStringList remaining;
    // Read from the file instead of through db, so the check does not depend on the class that did
    // the deleting.
    for (const auto& entry : kxtest::rawEntries(databaseFile()))
        remaining << entry.key;
    // Lists compare by position, so the expected keys are sorted to match the key order of the
    // rows read back.
    QStringList expected = deviceKeys;
    expected.sort();
    EXPECT_EQ(remaining, expected);
}

}  // namespace

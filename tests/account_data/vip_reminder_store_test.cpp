// The device's record of VIP reminders already shown: which reminders show, the 50 keys
// kept, unreadable records, and marks that overlap.
#include "../storage/storage_fixture.h"
#include "data/db/kv_keys.h"
#include "data/repositories/vip_repository.h"
#include "qt_printers.h"
#include "test_support.h"

#include <QTimeZone>

namespace {

using namespace kx;
using kxtest::await;

// Written out as text instead of taken from kvkeys, so RecordsEachKeyOnceUnderTheUsersKeys fails
// if the constant changes and the stored record would no longer be found.
const QString recordKey = QStringLiteral("user.vip.reminders.shown.v1");

VipReminder reminder(std::optional<VipReminderStage> stage, std::optional<QString> key, bool banner) {
    return VipReminder{stage, std::move(key), banner};
}

// After two reminders that do show, each case takes away one condition: a new key, the banner
// flag, the stage, then the key. A missing key and an empty one are separate cases because an
// optional holding QString() still has a value.
TEST(ShouldShowVipReminder, NeedsBannerStageKeyAndANewOccasion) {
    const QSet<QString> shown{QStringLiteral("vip-d3-20250304")};
    const struct {
        const char* what;
        VipReminder reminder;
        bool show;
    } cases[] = {
        {"new occasion", reminder(VipReminderStage::d7, QStringLiteral("vip-d7-20250304"), true), true},
        {"expired stage", reminder(VipReminderStage::expired, QStringLiteral("vip-x"), true), true},
        {"already shown", reminder(VipReminderStage::d3, QStringLiteral("vip-d3-20250304"), true), false},
        {"no banner asked", reminder(VipReminderStage::d7, QStringLiteral("vip-d7-20250304"), false), false},
        {"no stage", reminder(std::nullopt, QStringLiteral("vip-d7-20250304"), true), false},
        {"no key", reminder(VipReminderStage::d1, std::nullopt, true), false},
        {"empty key", reminder(VipReminderStage::d1, QString(), true), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldShowVipReminder(c.reminder, shown), c.show) << c.what;
}

class VipReminderStoreTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The database gets its time from this lambda, which reads the member on each call. A test
        // moves the clock just by assigning to now.
        db = AppDatabase::open(folders, [this] { return now; });
        store = std::make_unique<VipReminderStore>(db);
    }

    std::optional<QString> stored() { return await(db->getValue(recordKey)); }

    // Declared before db, so it is destroyed after it. The clock lambda given to the database
    // reads this member and must not outlive it.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), QTimeZone::utc());
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<VipReminderStore> store;
};

TEST_F(VipReminderStoreTest, RecordsEachKeyOnceUnderTheUsersKeys) {
    EXPECT_EQ(recordKey, kvkeys::userVipRemindersShown);
    EXPECT_TRUE(await(store->shownKeys()).isEmpty());
    const VipReminder d7 = reminder(VipReminderStage::d7, QStringLiteral("vip-d7-20250308"), true);
    EXPECT_TRUE(await(store->shouldShow(d7)));

    await(store->markShown(QStringLiteral("vip-d7-20250308")));
    EXPECT_EQ(stored(), QStringLiteral(R"(["vip-d7-20250308"])"));
    EXPECT_FALSE(await(store->shouldShow(d7)));
    // Reads the row from the database file itself, because the check below needs its update time
    // as well as the text that stored() returns.
    const auto written = kxtest::rawEntry(databaseFile(), recordKey);
    ASSERT_TRUE(written);

    // Marking it again writes nothing: the row keeps its value and its time.
    now = now.addSecs(60);
    await(store->markShown(QStringLiteral("vip-d7-20250308")));
    const auto again = kxtest::rawEntry(databaseFile(), recordKey);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value, written->value);
    EXPECT_EQ(again->updatedAt, written->updatedAt);

    // A reminder without a stage never shows, whatever the record holds.
    EXPECT_FALSE(await(store->shouldShow(reminder(std::nullopt, QStringLiteral("vip-new"), true))));
}

TEST_F(VipReminderStoreTest, KeepsTheLatestFifty) {
    // 51 marks are one more than the store keeps, so exactly one key, the oldest, has to go: k1
    // drops out and k2 to k51 remain.
    for (int n = 1; n <= 51; ++n)
        await(store->markShown(QStringLiteral("k%1").arg(n)));
    // shownKeys() gives an unordered set, so it can only prove which keys remain. Their order is
    // checked on the stored text further down.
    const QSet<QString> keys = await(store->shownKeys());
    EXPECT_EQ(keys.size(), 50);
    EXPECT_FALSE(keys.contains(QStringLiteral("k1")));
    EXPECT_TRUE(keys.contains(QStringLiteral("k2")));
    EXPECT_TRUE(keys.contains(QStringLiteral("k51")));
    EXPECT_TRUE(stored()->startsWith(QStringLiteral(R"(["k2","k3",)")));

    // A smaller store keeps fewer, oldest dropped first.
    VipReminderStore small(db, 2);
    // Both stores share one record. This one finds k2 to k51, appends k52 and cuts the list to its
    // own limit of two, so a single mark removes 49 older keys.
    await(small.markShown(QStringLiteral("k52")));
    EXPECT_EQ(stored(), QStringLiteral(R"(["k51","k52"])"));
}

TEST_F(VipReminderStoreTest, UnreadableRecordsCountAsEmpty) {
    // The first four texts are not a JSON array and count as no keys at all. In the last one only
    // the top-level strings count: 2, null and the nested array are skipped, while k1 and k3 stay
    // in their order ahead of the new key.
    const struct {
        const char* stored;
        const char* afterMark;
    } cases[] = {
        {R"({"k1": true})", R"(["new"])"},
        {"not json", R"(["new"])"},
        {"", R"(["new"])"},
        {"\"k1\"", R"(["new"])"},
        {R"(["k1", 2, null, ["k2"], "k3"])", R"(["k1","k3","new"])"},
    };
    for (const auto& c : cases) {
        // Overwrites what the previous case left behind, so no case depends on the one before it.
        await(db->setValue(recordKey, QString::fromUtf8(c.stored)));
        const QSet<QString> keys = await(store->shownKeys());
        EXPECT_FALSE(keys.contains(QStringLiteral("new"))) << c.stored;
        // k2 occurs only inside the nested array of the last case, so finding it would mean that
        // nested lists are being flattened.
        EXPECT_FALSE(keys.contains(QStringLiteral("k2"))) << c.stored;
        await(store->markShown(QStringLiteral("new")));
        EXPECT_EQ(stored(), QString::fromUtf8(c.afterMark)) << c.stored;
    }
}

TEST_F(VipReminderStoreTest, OverlappingMarksAllSurvive) {
    await(store->markShown(QStringLiteral("first")));
    // Started together, none awaited before the others begin.
    std::vector<QCoro::Task<>> marks;
    // A mark has to read the list, add its key and write the list back. If two of them read the
    // same old list, the later write would drop the other's key. The repeated d7 checks that a
    // duplicate is still noticed while marks overlap.
    for (const char* key : {"d7", "d3", "d1", "d7", "expired"})
        marks.push_back(store->markShown(QString::fromLatin1(key)));
    for (auto& mark : marks)
        await(std::move(mark));
    // The keys stand in the order the marks were started, and the second d7 neither adds an entry
    // nor moves the first one.
    EXPECT_EQ(stored(), QStringLiteral(R"(["first","d7","d3","d1","expired"])"));
}

}  // namespace

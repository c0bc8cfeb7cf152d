// The session cache and the per-user clean-up over a real database in a temporary folder.
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "services/session/session_cache.h"
#include "services/session/user_data_cleanup.h"
#include "../storage/storage_fixture.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

// Works on the storage classes directly, without a controller or a service. Tests plant rows with
// put(), run the cache or the clean-up, and look at the result through get() or, with keys(), in
// the database file itself.
class SessionStorageTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        kxtest::StorageTest::SetUp();
        db = AppDatabase::open(folders);
        cleanup = std::make_shared<UserDataCleanup>(db);
    }

    void put(const QString& key, const QString& value) { await(db->setValue(key, value)); }
    std::optional<QString> get(const QString& key) { return await(db->getValue(key)); }
    QStringList keys() {
        QStringList stored;
        for (const auto& entry : kxtest::rawEntries(databaseFile()))
            stored << entry.key;
        return stored;
    }
    // A hook that counts its runs and fails while `failing` is set.
    UserDataCleanup::Hook countingHook(int& runs, const bool& failing) {
        // Both variables are captured by reference and have to outlive the hook. In return a test
        // can flip the flag between runs, as the retry test does.
        return [&runs, &failing]() -> QCoro::Task<> {
            // Counted before the throw, so failed runs are in the number too.
            ++runs;
            if (failing)
                throw std::runtime_error("hook failed");
            co_return;
        };
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<UserDataCleanup> cleanup;
};

CachedSession sampleSession() {
    CachedSession session;
    session.user.id = QStringLiteral("u1");
    session.user.name = QStringLiteral("Lan");
    session.user.tuvi = 12;
    session.vip.isVip = true;
    session.vip.daysLeft = 3;
    session.needsSecurityQuestion = true;
    session.deviceRowId = QStringLiteral("0123456789abcdef01234567");
    session.deviceType = QStringLiteral("desktop");
    // The 250 ms are there to show that the stored time keeps its milliseconds.
    session.savedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0, 250), Qt::UTC);
    return session;
}

// Checks the stored text as well as the value read back, since the order of members and the form
// of the time would not show in a round trip alone.
TEST_F(SessionStorageTest, CacheStoresMembersInOrderAndReadsThemBack) {
    SessionCache cache(db);
    CachedSession session = sampleSession();
    await(cache.write(session));
    const QString stored = *get(kvkeys::authMe);
    const QStringList members{QStringLiteral("\"user\""), QStringLiteral("\"vip\""),
                              QStringLiteral("\"needsSecurityQuestion\""), QStringLiteral("\"device\""),
                              QStringLiteral("\"savedAt\"")};
    // Starts at -1 so that any position found passes for the first member; a missing member gives
    // -1 again and fails.
    qsizetype last = -1;
    for (const QString& member : members) {
        const qsizetype at = stored.indexOf(member);
        EXPECT_GT(at, last) << member.toStdString() << " in " << stored.toStdString();
        last = at;
    }
    // A flag that is false is left out of the text; the second half shows it written when true,
    // just before the device.
    EXPECT_FALSE(stored.contains(QStringLiteral("mustChangePassword")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"savedAt\":\"2026-03-01T08:30:00.250Z\"")));
    EXPECT_EQ(await(cache.read()), session);

    session.mustChangePassword = true;
    // Without a row id the device stays in the text with a null id, and reads back as no id.
    session.deviceRowId.reset();
    await(cache.write(session));
    EXPECT_TRUE(get(kvkeys::authMe)->contains(QStringLiteral("\"mustChangePassword\":true,\"device\":{\"id\":null")));
    EXPECT_EQ(await(cache.read()), session);

    await(cache.clear());
    EXPECT_EQ(await(cache.read()), std::nullopt);
    EXPECT_FALSE(get(kvkeys::authMe));
}

// Text that is no object or has no user id is refused as a whole. A flag or device of the wrong
// type costs only that value: "true" as a text and 1 as a number leave their flags false, and the
// device id 5 is dropped. The defaults in Case stand for exactly that outcome.
TEST(CachedSessionParse, ReadsOnlyWhatTheStoredFormAllows) {
    struct Case {
        const char* name;
        const char* text;
        bool present;
        bool mustChange = false;
        bool needsQuestion = false;
        std::optional<QString> deviceId = std::nullopt;
    };
    const std::vector<Case> cases{
        {"not JSON", "{", false},
        {"a list", "[]", false},
        {"empty user id", R"({"user":{"id":""}})", false},
        {"no user", R"({"vip":{}})", false},
        {"flags only when exactly true", R"({"user":{"id":"u"},"mustChangePassword":"true","needsSecurityQuestion":1})",
         true},
        {"flags set", R"({"user":{"id":"u"},"mustChangePassword":true,"needsSecurityQuestion":true})", true, true, true},
        {"device not an object", R"({"user":{"id":"u"},"device":"x"})", true},
        {"device id not a text", R"({"user":{"id":"u"},"device":{"id":5,"type":"tv"}})", true},
        {"device id", R"({"user":{"id":"u"},"device":{"id":"d1"}})", true, false, false, QStringLiteral("d1")},
    };
    for (const Case& c : cases) {
        const auto parsed = CachedSession::tryParse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.present) << c.name;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->mustChangePassword, c.mustChange) << c.name;
        EXPECT_EQ(parsed->needsSecurityQuestion, c.needsQuestion) << c.name;
        EXPECT_EQ(parsed->deviceRowId, c.deviceId) << c.name;
    }
    const auto unparsableTime = CachedSession::tryParse(QStringLiteral(R"({"user":{"id":"u"},"savedAt":"gestern"})"));
    ASSERT_TRUE(unparsableTime);
    // A time that cannot be read does not cost the session; it is left unset.
    EXPECT_FALSE(unparsableTime->savedAt);
}

// The user's rows go and keys that merely begin alike stay: "userx" and "user_a" lack the dot of
// the "user." prefix. The story history is kept as well.
TEST_F(SessionStorageTest, RunWipesTheUsersRowsAndKeepsLookalikes) {
    for (const QString& key : {kvkeys::authMe, kvkeys::authLastUser, kvkeys::userSearchRecent, QStringLiteral("userx"),
                               QStringLiteral("user_a"), QStringLiteral("authx"), kvkeys::storyHistory})
        put(key, QStringLiteral("1"));
    int runs = 0;
    const bool failing = false;
    cleanup->registerHook(QStringLiteral("offline-downloads"), countingHook(runs, failing));
    await(cleanup->run());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("authx"), kvkeys::storyHistory, QStringLiteral("user_a"),
                                   QStringLiteral("userx")}));
}

// A failed hook is noted in the pending list and one that succeeds is not. A second full run calls
// both hooks again and adds no duplicate entry; a retry calls the pending one alone and strikes it
// off once it succeeds.
TEST_F(SessionStorageTest, FailedHookStaysPendingUntilItSucceeds) {
    int downloads = 0;
    int poll = 0;
    bool downloadsFail = true;
    const bool pollFails = false;
    cleanup->registerHook(QStringLiteral("offline-downloads"), countingHook(downloads, downloadsFail));
    cleanup->registerHook(QStringLiteral("notifications-background-poll"), countingHook(poll, pollFails));
    // A key whose hook nobody registers survives every run and retry.
    put(kvkeys::cleanupPending, QStringLiteral(R"(["zz-gone-hook"])"));

    await(cleanup->run());
    EXPECT_EQ(get(kvkeys::cleanupPending), QStringLiteral(R"(["offline-downloads","zz-gone-hook"])"));
    EXPECT_EQ(poll, 1);

    await(cleanup->run());
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(poll, 2);
    EXPECT_EQ(get(kvkeys::cleanupPending), QStringLiteral(R"(["offline-downloads","zz-gone-hook"])"));

    downloadsFail = false;
    await(cleanup->retryPending());
    EXPECT_EQ(downloads, 3);
    EXPECT_EQ(poll, 2);  // a retry runs only what is pending
    EXPECT_EQ(get(kvkeys::cleanupPending), QStringLiteral(R"(["zz-gone-hook"])"));
}

// With true passed in, a pending hook that has no owner yet is remembered and runs as soon as its
// key is registered.
TEST_F(SessionStorageTest, DeferredHookRunsOnceWhenItRegisters) {
    put(kvkeys::cleanupPending, QStringLiteral(R"(["offline-downloads","prefix:user."])"));
    put(kvkeys::userSearchRecent, QStringLiteral("[]"));
    await(cleanup->retryPending(true));
    // The prefix is retried at once; the hook waits for its owner.
    EXPECT_FALSE(get(kvkeys::userSearchRecent));
    EXPECT_EQ(get(kvkeys::cleanupPending), QStringLiteral(R"(["offline-downloads"])"));
    EXPECT_EQ(cleanup->deferredKeys(), QSet<QString>{QStringLiteral("offline-downloads")});

    int runs = 0;
    const bool failing = false;
    cleanup->registerHook(QStringLiteral("offline-downloads"), countingHook(runs, failing));
    // The hook runs after registerHook() has returned, so the test waits until the pending row is
    // gone. The last key takes the row with it; no empty list is left.
    ASSERT_TRUE(kxtest::runUntil([&] { return !get(kvkeys::cleanupPending).has_value(); }));
    EXPECT_EQ(runs, 1);
    // Registering the same key again must not run the hook again, as its debt is already paid.
    cleanup->registerHook(QStringLiteral("offline-downloads"), countingHook(runs, failing));
    kxtest::runFor(20);
    EXPECT_EQ(runs, 1);
}

// The hooks delete user data, so one that registers after a sign-in must not run on a leftover
// debt. Cancelling drops the waiting run but not the stored key, which a later clean-up can still
// settle.
TEST_F(SessionStorageTest, SignInCancelsDeferredRunsAndTheirKeysStayPending) {
    put(kvkeys::cleanupPending, QStringLiteral(R"(["offline-downloads"])"));
    await(cleanup->retryPending(true));
    cleanup->cancelDeferred();
    int runs = 0;
    const bool failing = false;
    cleanup->registerHook(QStringLiteral("offline-downloads"), countingHook(runs, failing));
    kxtest::runFor(20);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(get(kvkeys::cleanupPending), QStringLiteral(R"(["offline-downloads"])"));
}

// Stored text that is damaged must not stop or widen a retry. An entry of "prefix:" names an empty
// prefix, which every key would match if it were used as it stands.
TEST_F(SessionStorageTest, PendingListThatIsNotAListOfTextsReadsAsEmpty) {
    for (const QString& stored : {QStringLiteral("{}"), QStringLiteral("nonsense"), QStringLiteral("[1,true,null]"),
                                  QStringLiteral("[\"prefix:\"]")}) {
        // Planted anew in each round, so that a row lost in one cannot hide behind another.
        put(QStringLiteral("device.keep"), QStringLiteral("1"));
        put(kvkeys::cleanupPending, stored);
        await(cleanup->retryPending());
        // A damaged prefix entry never wipes the device's rows.
        EXPECT_EQ(get(QStringLiteral("device.keep")), QStringLiteral("1")) << stored.toStdString();
    }
}

// Signed in, a value under an old key moves to its user key unless that already holds one, so 9
// stays and the old 4 is dropped. Signed out there is no user to give it to, so the old row is
// removed without a copy.
TEST_F(SessionStorageTest, LegacyKeysMoveOnlyForASignedInUser) {
    put(QStringLiteral("notif.since.v1"), QStringLiteral("old-since"));
    put(QStringLiteral("notif.bg.unread.v1"), QStringLiteral("4"));
    put(kvkeys::userNotifBgUnread, QStringLiteral("9"));
    await(cleanup->migrateLegacyKeys(true));
    EXPECT_EQ(get(kvkeys::userNotifSince), QStringLiteral("old-since"));
    EXPECT_EQ(get(kvkeys::userNotifBgUnread), QStringLiteral("9"));  // an existing value wins
    EXPECT_FALSE(get(QStringLiteral("notif.since.v1")));
    EXPECT_FALSE(get(QStringLiteral("notif.bg.unread.v1")));

    put(QStringLiteral("vip.reminders.shown.v1"), QStringLiteral("[\"k\"]"));
    await(cleanup->migrateLegacyKeys(false));
    EXPECT_FALSE(get(QStringLiteral("vip.reminders.shown.v1")));
    EXPECT_FALSE(get(kvkeys::userVipRemindersShown));
}

}  // namespace

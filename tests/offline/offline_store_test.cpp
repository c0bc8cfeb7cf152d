// The record store over a real database file: the queue index, the write chain, the
// change deliveries and unreadable entries.
#include "core/offline/offline_store.h"
#include "data/db/kv_keys.h"
#include "platform/async/spawn.h"

#include "../storage/storage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

// The source is fixed to "s1", so the id follows from the episode alone: "a" gives "a_s1". The
// status is left at its default, which the deliveries below show as "queued".
OfflineItem offlineStoreRecord(const QString& episodeId, qint64 downloaded = 0) {
    OfflineItem item;
    item.episodeId = episodeId;
    item.sourceId = QStringLiteral("s1");
    item.dirPath = QStringLiteral("/tmp/offline/") + episodeId;
    item.downloadedBytes = downloaded;
    return item;
}

class OfflineStoreTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
    }
    // The store goes first because it works through the database. One test has already disposed it
    // by then, so dispose() has to bear a second call.
    void TearDown() override {
        store->dispose();
        db->close();
    }

    QString rawValue(const QString& key) const {
        const std::optional<kxtest::RawEntry> entry = kxtest::rawEntry(databaseFile(), key);
        return entry ? entry->value : QStringLiteral("<none>");
    }
    // Records every delivered change's id and status.
    OfflineChangeSubscription record(QStringList& into) {
        // Deliveries last only as long as the returned subscription is held. The callback keeps a
        // reference to the list, so the list must outlive the subscription; the tests declare the
        // list first, which destroys it last.
        return store->listen([&into](const OfflineItem& item) {
            into.append(item.id() + QLatin1Char(':') + offlineStatusName(item.status));
        });
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
};

TEST_F(OfflineStoreTest, PutAppendsNewIdsAndKeepsTheQueuePlaceOfKnownOnes) {
    await(store->put(offlineStoreRecord("a")));
    await(store->put(offlineStoreRecord("b")));
    await(store->put(offlineStoreRecord("c")));
    // A known id: the record is replaced, and the index keeps "a" in first place instead of moving
    // it to the end.
    await(store->put(offlineStoreRecord("a", 500)));

    EXPECT_EQ(rawValue(kvkeys::offlineIndex), QStringLiteral(R"(["a_s1","b_s1","c_s1"])"));
    // The entry is the record's own JSON text, byte for byte.
    EXPECT_EQ(rawValue(QStringLiteral("offline.item.a_s1")), QString::fromUtf8(offlineStoreRecord("a", 500).toJson()));
    const QList<OfflineItem> all = await(store->all());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], offlineStoreRecord("a", 500));
    EXPECT_EQ(all[2].id(), QStringLiteral("c_s1"));
}

TEST_F(OfflineStoreTest, UpdatesStartedBackToBackBothApplyInOrder) {
    await(store->put(offlineStoreRecord("a", 100)));
    // Both updates are started before either is awaited, so the second has to work on the first
    // one's result: (100 + 10) * 2 = 220. Run in the other order they would give 210, and if both
    // started from 100 one change would be lost.
    QCoro::Task<std::optional<OfflineItem>> first = store->update(QStringLiteral("a_s1"), [](const OfflineItem& item) {
        return item.copyWith({.downloadedBytes = item.downloadedBytes + 10});
    });
    QCoro::Task<std::optional<OfflineItem>> second = store->update(QStringLiteral("a_s1"), [](const OfflineItem& item) {
        return item.copyWith({.status = OfflineStatus::downloading, .downloadedBytes = item.downloadedBytes * 2});
    });
    // Awaited in reverse on purpose: the order of the writes is set when the updates are started,
    // not when their results are collected. Each task returns the record as its own change left
    // it, so the first still reports 110.
    EXPECT_EQ(await(std::move(second))->downloadedBytes, 220);
    EXPECT_EQ(await(std::move(first))->downloadedBytes, 110);
    const std::optional<OfflineItem> stored = await(store->get(QStringLiteral("a_s1")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->downloadedBytes, 220);
    EXPECT_EQ(stored->status, OfflineStatus::downloading);
}

TEST_F(OfflineStoreTest, AFailingChangeFailsOnlyItsOwnUpdate) {
    await(store->put(offlineStoreRecord("a", 1)));
    QStringList changes;
    const OfflineChangeSubscription subscription = record(changes);
    // The change function throws while two more operations are already waiting behind it. The
    // exception belongs to this task alone and keeps its type; the chain goes on with the next
    // update and the put.
    QCoro::Task<std::optional<OfflineItem>> failing =
        store->update(QStringLiteral("a_s1"), [](const OfflineItem&) -> OfflineItem { throw std::runtime_error("hỏng"); });
    QCoro::Task<std::optional<OfflineItem>> next = store->update(QStringLiteral("a_s1"), [](const OfflineItem& item) {
        return item.copyWith({.status = OfflineStatus::paused});
    });
    QCoro::Task<> put = store->put(offlineStoreRecord("b"));
    EXPECT_THROW(await(std::move(failing)), std::runtime_error);
    EXPECT_EQ(await(std::move(next))->status, OfflineStatus::paused);
    await(std::move(put));
    // Deliveries come on a later turn than the writes, so they are waited for. The failed update
    // wrote nothing and adds no entry.
    ASSERT_TRUE(kxtest::runUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (QStringList{"a_s1:paused", "b_s1:queued"}));
}

TEST_F(OfflineStoreTest, ListenersHearAfterTheWriteAndOnlyOfLaterRecords) {
    QStringList found;
    const OfflineChangeSubscription reader = store->listen([this, &found](const OfflineItem& item) {
        // Reads the table when told: the record must be there already.
        QCoro::Task<std::optional<OfflineItem>> reading = store->get(item.id());
        // A listener is a plain callback and cannot co_await, so the read is handed to spawn,
        // which passes the record or the error to one of the two functions.
        spawn(std::move(reading),
              [&found](std::optional<OfflineItem> stored) {
                  found.append(stored ? offlineStatusName(stored->status) : QStringLiteral("missing"));
              },
              [&found](std::exception_ptr) { found.append(QStringLiteral("error")); });
    });
    QStringList early;
    const OfflineChangeSubscription earlySubscription = record(early);

    // Delivered on a later turn: after the put has returned to its caller.
    bool putReturned = false;
    QStringList heardWhen;
    const OfflineChangeSubscription timing = store->listen(
        [&](const OfflineItem&) { heardWhen.append(putReturned ? QStringLiteral("after") : QStringLiteral("before")); });
    // The flag is set as soon as co_await resumes, so "after" shows that the delivery did not come
    // from within put. The lambda captures nothing and takes the store by value, so the
    // coroutine's own frame keeps the store alive while it is suspended.
    const auto putThenMark = [](std::shared_ptr<OfflineStore> target, bool& returned) -> QCoro::Task<> {
        QCoro::Task<> putting = target->put(offlineStoreRecord("a"));
        co_await std::move(putting);
        returned = true;
    };
    await(putThenMark(store, putReturned));
    QStringList late;
    // Subscribed once the put is done but before the turns that follow. It must not hear of "a",
    // even if that delivery is still outstanding.
    const OfflineChangeSubscription lateSubscription = record(late);
    // A fixed stretch of time, because the absence of a delivery is no condition one can wait for.
    kxtest::runFor(30);
    EXPECT_EQ(early, QStringList{"a_s1:queued"});
    EXPECT_TRUE(late.isEmpty());
    EXPECT_EQ(heardWhen, QStringList{"after"});

    await(store->update(QStringLiteral("a_s1"),
                        [](const OfflineItem& item) { return item.copyWith({.status = OfflineStatus::completed}); }));
    // Two conditions: found fills only after the listener's own read has finished, which can be
    // later than the delivery itself.
    ASSERT_TRUE(kxtest::runUntil([&] { return found.size() == 2 && late.size() == 1; }));
    EXPECT_EQ(found, (QStringList{"queued", "completed"}));
    EXPECT_EQ(late, QStringList{"a_s1:completed"});

    store->dispose();
    // A disposed store still completes the put, but tells nobody: early stays at its two entries
    // for "a".
    await(store->put(offlineStoreRecord("b")));
    kxtest::runFor(30);
    EXPECT_EQ(early.size(), 2);
}

TEST_F(OfflineStoreTest, RemoveRewritesTheIndexAndAnnouncesOnlyARecordItHad) {
    await(store->put(offlineStoreRecord("a")));
    await(store->put(offlineStoreRecord("b")));
    // Written by hand with spaces: any rewrite shows as the compact form.
    await(db->setValue(kvkeys::offlineIndex, QStringLiteral(R"([ "a_s1", "b_s1", 7 ])")));
    QStringList changes;
    const OfflineChangeSubscription subscription = record(changes);

    // Removing an unknown id still rewrites the index. The spaces go, and so does the 7, because
    // only texts count as ids.
    await(store->remove(QStringLiteral("nope")));
    EXPECT_EQ(rawValue(kvkeys::offlineIndex), QStringLiteral(R"(["a_s1","b_s1"])"));
    await(store->remove(QStringLiteral("a_s1")));
    EXPECT_EQ(rawValue(kvkeys::offlineIndex), QStringLiteral(R"(["b_s1"])"));
    EXPECT_EQ(rawValue(QStringLiteral("offline.item.a_s1")), QStringLiteral("<none>"));

    // Updating a removed id gives an empty result. It neither brings the record back nor announces
    // anything.
    EXPECT_FALSE(await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& item) { return item; })));
    ASSERT_TRUE(kxtest::runUntil([&] { return !changes.isEmpty(); }));
    kxtest::runFor(30);
    // One entry for three calls: the unknown id and the failed update are silent, and the real
    // removal delivers the record as it last was, hence "queued".
    EXPECT_EQ(changes, QStringList{"a_s1:queued"});
}

TEST_F(OfflineStoreTest, MoveToFrontReordersAKnownIdOnly) {
    for (const char* id : {"a", "b", "c"})
        await(store->put(offlineStoreRecord(id)));
    QStringList changes;
    const OfflineChangeSubscription subscription = record(changes);

    await(store->moveToFront(QStringLiteral("c_s1")));
    EXPECT_EQ(await(store->ids()), (QStringList{"c_s1", "a_s1", "b_s1"}));
    // The record of "b" still exists, but the index no longer names it, and for moveToFront the
    // index decides. The spaces would vanish in any rewrite, so they show that the entry was not
    // written at all.
    await(db->setValue(kvkeys::offlineIndex, QStringLiteral(R"([ "c_s1", "a_s1" ])")));
    await(store->moveToFront(QStringLiteral("b_s1")));
    EXPECT_EQ(rawValue(kvkeys::offlineIndex), QStringLiteral(R"([ "c_s1", "a_s1" ])"));  // untouched

    ASSERT_TRUE(kxtest::runUntil([&] { return !changes.isEmpty(); }));
    kxtest::runFor(30);
    // Only the real move is announced, with the record's status unchanged.
    EXPECT_EQ(changes, QStringList{"c_s1:queued"});
}

TEST_F(OfflineStoreTest, UnreadableEntriesAreSkippedAndStayInTheTable) {
    await(store->put(offlineStoreRecord("a")));
    await(db->setValue(QStringLiteral("offline.item.bad_s1"),
                       QStringLiteral(R"({"episodeId":"bad","sourceId":"s1","dirPath":"d","sizeBytes":"12"})")));
    await(db->setValue(QStringLiteral("offline.item.text_s1"), QStringLiteral("không phải JSON")));
    await(db->setValue(QStringLiteral("offline.item.list_s1"), QStringLiteral("[1,2]")));
    // Four of the five ids lead to nothing readable: a size given as text, a text that is not
    // JSON, a list instead of an object, and an id without any entry. "a_s1" sits between them, so
    // one bad entry must not end the listing.
    await(db->setValue(kvkeys::offlineIndex, QStringLiteral(R"(["bad_s1","text_s1","a_s1","list_s1","gone_s1"])")));

    const QList<OfflineItem> all = await(store->all());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].id(), QStringLiteral("a_s1"));
    EXPECT_FALSE(await(store->get(QStringLiteral("bad_s1"))));
    // An unreadable record counts as absent here too, so the change is not applied and the entry
    // is not overwritten.
    EXPECT_FALSE(await(store->update(QStringLiteral("bad_s1"), [](const OfflineItem& item) { return item; })));
    EXPECT_NE(rawValue(QStringLiteral("offline.item.bad_s1")), QStringLiteral("<none>"));
    EXPECT_EQ(await(store->ids()).size(), 5);  // not repaired

    // Three ways for the index not to be a list: an object, broken JSON and a bare text. Each
    // reads as an empty queue, not as an error.
    for (const char* index : {"{\"a\":1}", "not json", "\"a_s1\""}) {
        await(db->setValue(kvkeys::offlineIndex, QString::fromLatin1(index)));
        EXPECT_TRUE(await(store->ids()).isEmpty()) << index;
    }
}

TEST_F(OfflineStoreTest, TheProviderMakesOneStoreAndDisposesIt) {
    QStringList changes;
    {
        // The fixture's database: a second connection to the same file could find it busy.
        ProviderContainer container({appDatabaseProvider.overrideWithValue(db)});
        std::shared_ptr<OfflineStore> provided = container.read(offlineStoreProvider);
        EXPECT_EQ(container.read(offlineStoreProvider), provided);
        OfflineChangeSubscription subscription = provided->listen(
            [&changes](const OfflineItem& item) { changes.append(item.id()); });
        // The put is already started when the subscription is dropped, so the case covers a change
        // still on its way to a listener that has gone.
        QCoro::Task<> put = provided->put(offlineStoreRecord("p"));
        subscription.reset();  // dropped before the delivery
        await(std::move(put));
        kxtest::runFor(30);
        subscription = provided->listen([&changes](const OfflineItem& item) { changes.append(item.id()); });
        await(provided->put(offlineStoreRecord("q")));
        // Hearing of "q" shows that the new subscription works, so the missing "p" is due to the
        // drop and not to a store that delivers nothing.
        ASSERT_TRUE(kxtest::runUntil([&] { return !changes.isEmpty(); }));
    }
    EXPECT_EQ(changes, QStringList{"q_s1"});
}

}  // namespace

// The offline watch-time ledger against the stand-in service: whole-minute batches,
// what stays behind, a refused batch sent again unchanged, lenient reading and the
// storage key; and the stand-in crediting a batch id once.
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/offline/offline_tuvi_ledger.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "devservice/tuvi_routes.h"

#include "../network/network_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

// The service logs and scripts requests by their full path, while the client is handed only
// "/tuvi/offline", as the repeated post further down shows.
const QString tuviPath = QStringLiteral("/api/v1/tuvi/offline");

class OfflineTuviLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service has to be running first: the tuvi routes attach to it, and the client's base
        // address is its origin.
        service = kxtest::startService();
        tuvi = std::make_unique<devservice::DevTuviOffline>(*service);
        std::shared_ptr<TokenStore> tokens = kxtest::memoryTokenStore();
        kxtest::storeAccessToken(*tokens, QStringLiteral("t1"));
        const QString base = service->origin();
        client = std::make_shared<ApiClient>([base] { return base; }, QStringLiteral("device-1"), tokens,
                                             QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), kxtest::testTransport());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        // The ledger asks this callback for the user whenever a call names none, which is how
        // addPlayed(59) and flush(client) end up in the record of "u1".
        ledger = std::make_shared<OfflineTuviLedger>(db, [this] { return currentUser; });
    }

    // Writes raw text under the ledger's own key, bypassing the ledger, so that a test can plant
    // large, broken or half-pending records.
    void store(const QString& user, const QString& text) {
        await(db->setValue(OfflineTuviLedger::storageKeyFor(user), text));
    }
    std::optional<QString> stored(const QString& user) {
        return await(db->getValue(OfflineTuviLedger::storageKeyFor(user)));
    }
    // Returns the bodies in the order they arrived since the last clearLog(), refused requests
    // included. The resend test relies on that to compare the first attempt with the last.
    QList<QJsonObject> sentBatches() const {
        QList<QJsonObject> bodies;
        for (const devservice::DevRequest& request : service->requestsTo(tuviPath))
            bodies.append(request.jsonBody());
        return bodies;
    }

    // Declared first and so destroyed last: the folder must outlive the database opened inside it.
    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevTuviOffline> tuvi;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineTuviLedger> ledger;
    QString currentUser = QStringLiteral("u1");
};

}  // namespace

TEST_F(OfflineTuviLedgerTest, BatchesAreWholeMinutesWithinADayAndTheRestStays) {
    // 59 s is less than one minute, so the flush sends nothing and the record keeps all of it.
    await(ledger->addPlayed(59));
    await(ledger->flush(client));
    EXPECT_TRUE(sentBatches().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":59})"));

    // 59 + 91 = 150 s, of which two whole minutes (120 s) are sent and 30 s stay for a later
    // flush.
    await(ledger->addPlayed(91));  // 150
    await(ledger->flush(client));
    ASSERT_EQ(sentBatches().size(), 1);
    EXPECT_EQ(sentBatches()[0].value(QStringLiteral("seconds")).toInteger(), 120);
    // The id must be 32 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(sentBatches()[0].value(QStringLiteral("batchId")).toString())
                    .hasMatch());
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":30})"));

    // Clearing the log restarts the indexes of sentBatches() at 0. It does not reset the credited
    // total, so the final sum still contains the 120 s of "u1".
    service->clearLog();
    // One batch holds at most a day. Of 100000 s the first flush sends 86400 and leaves 13600; the
    // second sends 226 minutes, 13560 s, and leaves 40.
    store(QStringLiteral("u2"), QStringLiteral(R"({"seconds":100000})"));
    await(ledger->flush(client, QStringLiteral("u2")));
    // The padded id is trimmed and reaches the same record, so this flush carries on where the
    // previous one stopped.
    await(ledger->flush(client, QStringLiteral("  u2 ")));
    ASSERT_EQ(sentBatches().size(), 2);
    EXPECT_EQ(sentBatches()[0].value(QStringLiteral("seconds")).toInteger(), 86400);
    EXPECT_EQ(sentBatches()[1].value(QStringLiteral("seconds")).toInteger(), 13560);
    EXPECT_NE(sentBatches()[0].value(QStringLiteral("batchId")), sentBatches()[1].value(QStringLiteral("batchId")));
    EXPECT_EQ(stored(QStringLiteral("u2")), QStringLiteral(R"({"seconds":40})"));
    EXPECT_EQ(tuvi->creditedSeconds(), 120 + 86400 + 13560);
}

TEST_F(OfflineTuviLedgerTest, ARefusedBatchGoesAgainWithTheSameIdAndSecondsAndLaterSecondsStay) {
    await(ledger->addPlayed(150));
    // This script has no reply count, unlike a one-off reply, so it is cleared by hand before the
    // resend can succeed.
    service->script("POST", tuviPath, devservice::DevReply::error(500, QStringLiteral("SERVER"), QStringLiteral("Lỗi.")));
    await(ledger->flush(client));  // refused: no error reaches the caller
    service->clearScripts();
    // A refused batch is remembered by id and size, but its 120 s are still part of the 150. They
    // are subtracted only once the service accepts the batch; taking them off earlier would lose
    // them on a failure.
    const TuviLedgerRecord pending = await(ledger->record());
    ASSERT_TRUE(pending.pendingBatchId.has_value());
    EXPECT_EQ(pending.pendingBatchSec, 120);
    EXPECT_EQ(pending.seconds, 150);

    // The record now holds 350 s. The flush repeats the pending 120 s instead of forming a new
    // batch of 300, and 350 - 120 = 230 s stay.
    await(ledger->addPlayed(200));
    await(ledger->flush(client));
    const QList<QJsonObject> batches = sentBatches();
    // At least two, because the test does not fix how many requests the refused flush makes. Only
    // the first and last bodies have to match.
    ASSERT_GE(batches.size(), 2);
    EXPECT_EQ(batches.first(), batches.last());
    EXPECT_EQ(batches.last().value(QStringLiteral("batchId")).toString(), *pending.pendingBatchId);
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":230})"));
    EXPECT_EQ(tuvi->creditedSeconds(), 120);

    // The stand-in credits an id that comes again only once.
    await(ledger->addPlayed(10));  // 240
    // 230 + 10 = 240 s is exactly four minutes, so this batch empties the record.
    await(ledger->flush(client));
    const QString id = sentBatches().last().value(QStringLiteral("batchId")).toString();
    await(ledger->flush(client));  // nothing pending any more: 0 left below a minute
    EXPECT_EQ(tuvi->creditedSeconds(), 120 + 240);
    const std::shared_ptr<ApiClient> again = client;
    ApiClient::PostOptions repeat;
    // Posts the accepted batch again by hand, past the ledger, with the same id and seconds. The
    // total must stay at 360 and not grow to 600.
    repeat.body = QJsonObject{{QStringLiteral("batchId"), id}, {QStringLiteral("seconds"), 240}};
    await(again->post(QStringLiteral("/tuvi/offline"), repeat));
    EXPECT_EQ(tuvi->creditedSeconds(), 120 + 240);
}

TEST_F(OfflineTuviLedgerTest, AnUnreadableOrHalfPendingRecordReadsLeniently) {
    // Text that is not JSON reads as an empty record, so the next 70 s start from 0 and replace
    // it.
    store(QStringLiteral("u1"), QStringLiteral("abc"));
    await(ledger->addPlayed(70));
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":70})"));

    // Zero and negative amounts leave the record as it is; the -5 must not be subtracted from the
    // 70.
    await(ledger->addPlayed(0));
    await(ledger->addPlayed(-5));
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":70})"));

    // A pending batch of 30 s is no batch: a new one with a new id is made from the seconds.
    const QString oldId(32, QLatin1Char('a'));
    // The old id has the right shape, so it is the 30 s, less than a minute, that disqualifies the
    // pending batch. From 130 s a fresh batch of 120 is made and 10 stay.
    store(QStringLiteral("u1"), QStringLiteral(R"({"seconds":130,"pendingBatchId":"%1","pendingBatchSec":30})").arg(oldId));
    await(ledger->flush(client));
    ASSERT_EQ(sentBatches().size(), 1);
    EXPECT_NE(sentBatches()[0].value(QStringLiteral("batchId")).toString(), oldId);
    EXPECT_EQ(sentBatches()[0].value(QStringLiteral("seconds")).toInteger(), 120);
    EXPECT_EQ(stored(QStringLiteral("u1")), QStringLiteral(R"({"seconds":10})"));
}

TEST(OfflineTuviLedgerRecord, ReadsStoredTextsLeniently) {
    struct Case {
        const char* text;
        TuviLedgerRecord expected;
    };
    // A field of the wrong type discards the whole record: the valid 5 seconds are lost along with
    // the "x". Numbers of the right type are repaired one by one: -4 becomes 0, 61.9 is cut to 61,
    // and a pending size of 59 is dropped while its id stays.
    const Case cases[] = {
        {"", {}},
        {"[1]", {}},
        {R"({"seconds":"9"})", {}},
        {R"({"seconds":5,"pendingBatchSec":"x"})", {}},
        {R"({"seconds":-4})", {0, std::nullopt, std::nullopt}},
        {R"({"seconds":61.9,"pendingBatchId":"","pendingBatchSec":60.5})", {61, std::nullopt, 60}},
        {R"({"pendingBatchId":"ab","pendingBatchSec":59})", {0, QStringLiteral("ab"), std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TuviLedgerRecord::fromText(QString::fromUtf8(c.text)), c.expected) << c.text;
    // QJsonObject keeps its keys sorted, so the text has a fixed order and the tests can compare
    // stored records as plain strings.
    EXPECT_EQ((TuviLedgerRecord{90, QStringLiteral("ff"), 60}).toText(),
              QStringLiteral(R"({"pendingBatchId":"ff","pendingBatchSec":60,"seconds":90})"));
}

// The key and batch size rules are static and are checked here without a service or database.
TEST(OfflineTuviLedgerKeys, TrimmedUserIdsShareARecordAndNobodyIsDefault) {
    EXPECT_EQ(OfflineTuviLedger::storageKeyFor(QStringLiteral(" u1 ")), QStringLiteral("offline.tuvi.u1"));
    EXPECT_EQ(OfflineTuviLedger::storageKeyFor(QStringLiteral("  ")), QStringLiteral("offline.tuvi.default"));
    // The result is held between 60 and 86400, so 59 is raised to a full minute. A caller has to
    // rule out less than a minute itself, as flush does when it sends nothing for 59 s.
    EXPECT_EQ(OfflineTuviLedger::wholeMinutesSec(59), 60);
    EXPECT_EQ(OfflineTuviLedger::wholeMinutesSec(150), 120);
    EXPECT_EQ(OfflineTuviLedger::wholeMinutesSec(100000), 86400);
}

// The offline player over a fake engine and a hand-moved wall clock: counting played time
// into the ledger, saving the position at most every 15 s, the end, the close with and
// without a user online, whose ledger may be sent, and failures to open.
#include "core/network/api_client.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "core/offline/offline_tuvi_ledger.h"
#include "core/player/player_engine.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/repositories/progress_repository.h"
#include "devservice/tuvi_routes.h"
#include "services/session/session_controller.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/offline_player_providers.h"
#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"

#include "../network/network_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

class FakeOfflineEngine : public PlayerEngine {
public:
    QCoro::Task<> open(PlaybackRequest request) override {
        opened.append(request);
        if (failOpen)
            throw PlayerEngineError(QStringLiteral("OPEN_FAILED"), QStringLiteral("no"));
        co_return;
    }
    QCoro::Task<> replaceUrl(QString, double) override { co_return; }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> stop(std::optional<QString>) override { co_return; }
    QCoro::Task<> dispose() override {
        ++disposed;
        co_return;
    }

    void send(const PlayerEvent& event) { emit events(event); }

    QList<PlaybackRequest> opened;
    bool failOpen = false;
    int disposed = 0;
};

struct SavedPosition {
    QString itemId;
    double positionSec = 0;
    double durationSec = 0;
};

class OfflinePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = kxtest::startService();
        tuvi = std::make_unique<devservice::DevTuviOffline>(*service);
        service->script("PUT", QStringLiteral("/api/v1/progress"),
                        devservice::DevReply::json(QJsonObject{{QStringLiteral("completed"), false}}));
        std::shared_ptr<TokenStore> tokens = kxtest::memoryTokenStore();
        kxtest::storeAccessToken(*tokens, QStringLiteral("t1"));
        const QString base = service->origin();
        client = std::make_shared<ApiClient>([base] { return base; }, QStringLiteral("device-1"), tokens,
                                             QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), kxtest::testTransport());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        ledger = std::make_shared<OfflineTuviLedger>(db, [this] { return onlineUser; });

        OfflinePlayerDeps deps;
        deps.saveWatchPosition = [this](QString itemId, double positionSec, double durationSec) -> QCoro::Task<> {
            saves.append({itemId, positionSec, durationSec});
            co_return;
        };
        deps.engineFactory = [this]() -> std::shared_ptr<PlayerEngine> {
            auto engine = std::make_shared<FakeOfflineEngine>();
            engine->failOpen = nextEngineFails;
            engines.append(engine);
            return engine;
        };
        deps.ledger = ledger;
        deps.canUseNet = [this] { return !onlineUser.isEmpty(); };
        deps.flushIfOnline = [this](std::optional<QString> userId) -> QCoro::Task<> {
            const std::optional<QString> target = tuviFlushUserId(userId, onlineUser);
            if (!target)
                co_return;
            auto flushing = ledger->flush(client, *target);
            co_await std::move(flushing);
        };
        deps.saveProgress = [this](QString episodeId, qint64 positionSec, qint64 durationSec) -> QCoro::Task<> {
            ProgressRepository progress(client);
            auto putting = progress.put(std::move(episodeId), positionSec, durationSec);
            co_await std::move(putting);
        };
        deps.nowUs = [this] { return nowUs; };
        deps.refreshSubtitles = [this](QString itemId) -> QCoro::Task<std::optional<OfflineItem>> {
            refreshed.append(itemId);
            if (refreshHangs) {
                co_await *refreshHangs;
                co_return std::nullopt;
            }
            if (refreshFails)
                throw std::runtime_error("no network");
            co_return refreshAnswer;
        };
        player = OfflinePlayer::create(std::move(deps));
    }

    OfflineItem item(const QString& episodeId, const QString& owner, double positionSec = 0) {
        QFile video(tmp.filePath(episodeId + QStringLiteral(".mkv")));
        EXPECT_TRUE(video.open(QIODevice::WriteOnly));
        video.write(QByteArray(4096, 'v'));
        video.close();
        OfflineItem record;
        record.episodeId = episodeId;
        record.sourceId = QStringLiteral("s1");
        record.dirPath = tmp.path();
        record.status = OfflineStatus::completed;
        record.fileName = episodeId + QStringLiteral(".mkv");
        record.meta.insert(QStringLiteral("userId"), owner);
        record.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phim A"));
        record.meta.insert(QStringLiteral("durationSec"), 1200);
        record.meta.insert(QStringLiteral("positionSec"), positionSec);
        return record;
    }

    FakeOfflineEngine& engine() { return *engines.last(); }
    void advance(double seconds) { nowUs += qint64(seconds * 1e6); }
    qint64 ledgerSeconds(const QString& user) { return await(ledger->record(user)).seconds; }
    // Lets the detached saves and the finish run to their end.
    void settle(const std::function<bool()>& done) { ASSERT_TRUE(kxtest::runUntil(done, 15000)); }

    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevTuviOffline> tuvi;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineTuviLedger> ledger;
    std::shared_ptr<OfflinePlayer> player;
    QList<std::shared_ptr<FakeOfflineEngine>> engines;
    QList<SavedPosition> saves;
    QString onlineUser = QStringLiteral("u1");
    bool nextEngineFails = false;
    QStringList refreshed;
    std::optional<OfflineItem> refreshAnswer;
    bool refreshFails = false;
    std::shared_ptr<Completion> refreshHangs;
    qint64 nowUs = 1'800'000'000LL * 1'000'000;
};

}  // namespace

TEST_F(OfflinePlayerTest, PlayedTimeReachesTheLedgerAndTheCloseReportsWhileOnline) {
    await(player->play(item(QStringLiteral("ep-000001"), QStringLiteral("u1"), 600)));
    EXPECT_EQ(player->currentItemId(), QStringLiteral("ep-000001_s1"));
    const PlaybackRequest& request = engine().opened.first();
    EXPECT_EQ(request.resumeSec, 600);
    EXPECT_TRUE(request.url.startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_EQ(request.title, QStringLiteral("Phim A"));
    EXPECT_EQ(request.episodeTitle, QStringLiteral("Tập 000001"));

    engine().send(PlayerStateChanged{PlayerState::playing});
    for (int second = 1; second <= 90; ++second) {
        advance(1);
        engine().send(PlayerPosition{600.0 + second, 1200});
    }
    advance(0.4);
    engine().send(PlayerStateChanged{PlayerState::paused});
    advance(30);  // paused time does not count
    engine().send(PlayerClosed{690, 1200});
    settle([&] { return engine().disposed == 1 && !service->requestsTo(QStringLiteral("/api/v1/tuvi/offline")).isEmpty(); });

    EXPECT_FALSE(player->currentItemId().has_value());
    EXPECT_EQ(tuvi->creditedSeconds(), 60);
    EXPECT_EQ(ledgerSeconds(QStringLiteral("u1")), 30);  // 90 whole seconds, the 0.4 s rest dropped at the end
    const QList<devservice::DevRequest> progress = service->requestsTo(QStringLiteral("/api/v1/progress"));
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress[0].jsonBody().value(QStringLiteral("episodeId")).toString(), QStringLiteral("ep-000001"));
    EXPECT_EQ(progress[0].jsonBody().value(QStringLiteral("positionSec")).toInteger(), 690);
    ASSERT_FALSE(saves.isEmpty());
    EXPECT_EQ(saves.last().positionSec, 690);
    EXPECT_EQ(saves.last().durationSec, 1200);
}

TEST_F(OfflinePlayerTest, SignedOutTheRecordIsSavedAndNothingIsSent) {
    onlineUser.clear();
    await(player->play(item(QStringLiteral("e1"), QStringLiteral("u1"))));
    engine().send(PlayerStateChanged{PlayerState::playing});
    advance(100);
    engine().send(PlayerClosed{100, 1200});
    settle([&] { return engine().disposed == 1; });
    kxtest::runFor(50);
    ASSERT_FALSE(saves.isEmpty());
    EXPECT_EQ(saves.last().positionSec, 100);
    EXPECT_EQ(ledgerSeconds(QStringLiteral("u1")), 100);
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(OfflinePlayerTest, AnotherOwnersSecondsWaitForThatOwner) {
    await(player->play(item(QStringLiteral("e2"), QStringLiteral("u2"))));
    engine().send(PlayerStateChanged{PlayerState::playing});
    advance(120);
    engine().send(PlayerClosed{120, 1200});
    settle([&] { return service->requestsTo(QStringLiteral("/api/v1/progress")).size() == 1; });
    kxtest::runFor(100);
    EXPECT_EQ(ledgerSeconds(QStringLiteral("u2")), 120);
    EXPECT_TRUE(service->requestsTo(QStringLiteral("/api/v1/tuvi/offline")).isEmpty());
    // The signed-in user's own seconds still go.
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/progress")).size(), 1);

    EXPECT_EQ(tuviFlushUserId(QStringLiteral("u2"), QStringLiteral("u1")), std::nullopt);
    EXPECT_EQ(tuviFlushUserId(QStringLiteral(" u1 "), QStringLiteral("u1")), QStringLiteral("u1"));
    EXPECT_EQ(tuviFlushUserId(std::nullopt, QStringLiteral("u1")), QStringLiteral("u1"));
    EXPECT_EQ(tuviFlushUserId(std::nullopt, QString()), std::nullopt);
}

TEST_F(OfflinePlayerTest, PositionsAreSavedAtMostEvery15SecondsAlsoAcrossPlaybacks) {
    await(player->play(item(QStringLiteral("e1"), QStringLiteral("u1"))));
    engine().send(PlayerPosition{1, 1200});  // the first is saved at once
    advance(5);
    engine().send(PlayerPosition{6, 1200});
    advance(11);
    engine().send(PlayerPosition{17, 1200});
    settle([&] { return saves.size() == 2; });
    EXPECT_EQ(saves[0].positionSec, 1);
    EXPECT_EQ(saves[1].positionSec, 17);

    onlineUser.clear();
    advance(4);
    await(player->play(item(QStringLiteral("e2"), QStringLiteral("u1"))));
    engine().send(PlayerPosition{3, 1200});  // 4 s after the last save
    advance(11);
    engine().send(PlayerPosition{14, 1200});
    settle([&] { return saves.size() == 3; });
    kxtest::runFor(50);
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves[2].itemId, QStringLiteral("e2_s1"));
    EXPECT_EQ(saves[2].positionSec, 14);
}

TEST_F(OfflinePlayerTest, SeeksAddNoTimeAndASecondPlayCountsTheFirst) {
    onlineUser.clear();
    await(player->play(item(QStringLiteral("e1"), QStringLiteral("u1"))));
    engine().send(PlayerPosition{0, 1200});
    engine().send(PlayerStateChanged{PlayerState::playing});
    advance(2);
    engine().send(PlayerPosition{600, 1200});  // a 10-minute seek after 2 s
    engine().send(PlayerPosition{730, 1200});  // a jump with no time passed
    engine().send(PlayerPosition{740, 1200});  // 10 s advance with no time passed
    advance(3);
    await(player->play(item(QStringLiteral("e2"), QStringLiteral("u1"))));
    EXPECT_EQ(engines.first()->disposed, 1);
    EXPECT_EQ(ledgerSeconds(QStringLiteral("u1")), 2 + 10 + 3);

    // Stop when nothing plays: nothing happens.
    await(player->stop());
    await(player->stop());
    EXPECT_EQ(engines.last()->disposed, 1);
    EXPECT_EQ(ledgerSeconds(QStringLiteral("u1")), 15);
}

TEST_F(OfflinePlayerTest, TheEndSavesTheDurationSoTheNextPlayStartsOver) {
    onlineUser.clear();
    await(player->play(item(QStringLiteral("e1"), QStringLiteral("u1"))));
    engine().send(PlayerPosition{1190, 1200});
    advance(20);
    engine().send(PlayerStateChanged{PlayerState::ended});
    settle([&] { return saves.size() == 2; });
    EXPECT_EQ(saves.last().positionSec, 1200);

    OfflineItem watched = item(QStringLiteral("e1"), QStringLiteral("u1"), saves.last().positionSec);
    watched.meta.insert(QStringLiteral("watchedDurationSec"), saves.last().durationSec);
    EXPECT_EQ(resumeSecOf(watched), 0);
}

TEST(OfflineResume, ResumesFromTheSavedPositionUnlessNearTheStartOrTheEnd) {
    struct Case {
        double position;
        double watchedDuration;
        double duration;
        qint64 expected;
    };
    const Case cases[] = {
        {8, 0, 1200, 0},     {600, 0, 1200, 600},    {600.9, 1200, 0, 600}, {1140, 0, 1200, 0},
        {1139, 0, 1200, 1139}, {300, 310, 1200, 0}, {10, 0, 0, 10},
    };
    for (const Case& c : cases) {
        OfflineItem record;
        record.episodeId = QStringLiteral("e1");
        record.meta.insert(QStringLiteral("positionSec"), c.position);
        if (c.watchedDuration > 0)
            record.meta.insert(QStringLiteral("watchedDurationSec"), c.watchedDuration);
        record.meta.insert(QStringLiteral("durationSec"), c.duration);
        EXPECT_EQ(resumeSecOf(record), c.expected) << c.position << " of " << c.duration;
    }
    OfflineItem bare;
    bare.episodeId = QStringLiteral("abcdefghij");
    EXPECT_EQ(movieTitleOf(bare), QStringLiteral("Phim đã tải"));
    EXPECT_EQ(episodeTitleOf(bare), QStringLiteral("Tập efghij"));
    bare.meta.insert(QStringLiteral("userId"), 5);
    EXPECT_EQ(ownerOf(bare), QString());
}

TEST_F(OfflinePlayerTest, SubtitleFilesAndFailuresToOpen) {
    onlineUser.clear();
    OfflineItem record = item(QStringLiteral("e1"), QStringLiteral("u1"));
    QFile dialog(tmp.filePath(QStringLiteral("e1.thoai.ass")));
    ASSERT_TRUE(dialog.open(QIODevice::WriteOnly));
    dialog.write("[Script Info]\n");
    dialog.close();
    record.dialogSubtitleFileName = QStringLiteral("e1.thoai.ass");
    record.infoSubtitleFileName = QStringLiteral("e1.info.ass");  // not on disk
    await(player->play(record));
    EXPECT_EQ(engine().opened.last().dialogSubtitleUrl, std::nullopt);
    EXPECT_EQ(engine().opened.last().infoSubtitleUrl, std::nullopt);
    EXPECT_EQ(engine().opened.last().subtitleUrl, std::nullopt);

    QFile info(tmp.filePath(QStringLiteral("e1.info.ass")));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[Script Info]\n");
    info.close();
    await(player->play(record));
    ASSERT_TRUE(engine().opened.last().dialogSubtitleUrl.has_value());
    EXPECT_TRUE(engine().opened.last().dialogSubtitleUrl->endsWith(QStringLiteral("/thoai.ass")));
    EXPECT_TRUE(engine().opened.last().infoSubtitleUrl->endsWith(QStringLiteral("/thong-tin.ass")));

    nextEngineFails = true;
    try {
        await(player->play(record));
        FAIL() << "the refused open did not fail";
    } catch (const OfflinePlayException& error) {
        EXPECT_EQ(error.toString(), QStringLiteral("OfflinePlayException(Không mở được trình phát.)"));
    }
    EXPECT_EQ(engine().disposed, 1);
    EXPECT_FALSE(player->currentItemId().has_value());

    const int made = int(engines.size());
    record.fileName = QStringLiteral("gone.mkv");
    try {
        await(player->play(record));
        FAIL() << "a missing file did not fail";
    } catch (const OfflinePlayException& error) {
        EXPECT_EQ(error.message(), OfflinePlayer::fileErrorText);
    }
    EXPECT_EQ(engines.size(), made);
}

// The service may have corrected the subtitles since the download: a finished download
// opened while online fetches them once first, and a failure or a slow answer plays what
// is on disk.
TEST_F(OfflinePlayerTest, OpeningOnlineFetchesTheSubtitlesOnceAndNeverWaitsForEver) {
    OfflineItem record = item(QStringLiteral("e1"), QStringLiteral("u1"));
    QFile fresh(tmp.filePath(QStringLiteral("e1.sub.ass")));
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.write("[Script Info]\n");
    fresh.close();
    OfflineItem refreshedRecord = record;
    refreshedRecord.subtitleFileName = QStringLiteral("e1.sub.ass");

    refreshAnswer = refreshedRecord;
    await(player->play(record));
    EXPECT_EQ(refreshed, QStringList{record.id()});
    EXPECT_TRUE(engine().opened.last().subtitleUrl.has_value());

    // Nothing refreshed, or the refresh failed: the record as it was.
    refreshAnswer.reset();
    await(player->play(record));
    EXPECT_EQ(engine().opened.last().subtitleUrl, std::nullopt);
    refreshFails = true;
    await(player->play(record));
    EXPECT_EQ(engine().opened.last().subtitleUrl, std::nullopt);
    EXPECT_EQ(refreshed.size(), 3);

    // Offline nothing is asked.
    refreshFails = false;
    refreshAnswer = refreshedRecord;
    onlineUser.clear();
    await(player->play(record));
    EXPECT_EQ(refreshed.size(), 3);
    EXPECT_EQ(engine().opened.last().subtitleUrl, std::nullopt);

    // An answer that never comes holds the opening back for the limit only.
    onlineUser = QStringLiteral("u1");
    refreshHangs = Completion::make();
    QElapsedTimer waited;
    waited.start();
    await(player->play(record));
    EXPECT_GE(waited.elapsed(), OfflinePlayer::subtitleRefreshLimit.count() - 50);
    EXPECT_EQ(refreshed.size(), 4);
    EXPECT_EQ(engine().opened.last().subtitleUrl, std::nullopt);
    refreshHangs->complete();
    kxtest::runFor(10);
}

TEST(OfflinePlayerProvider, SavesPositionsIntoTheStoredRecordAndStaysOffTheNetworkWhenSignedOut) {
    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db =
        AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    QList<std::shared_ptr<FakeOfflineEngine>> engines;
    const OfflineEngineFactory factory = [&engines]() -> std::shared_ptr<PlayerEngine> {
        engines.append(std::make_shared<FakeOfflineEngine>());
        return engines.last();
    };
    ProviderContainer container({appDatabaseProvider.overrideWithValue(db),
                                 signedInProvider.overrideWithValue(std::optional<SignedIn>()),
                                 offlineEngineFactoryProvider.overrideWithValue(factory)});
    QFile video(tmp.filePath(QStringLiteral("e1.mkv")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("mkv");
    video.close();
    OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s1");
    item.dirPath = tmp.path();
    item.status = OfflineStatus::completed;
    item.fileName = QStringLiteral("e1.mkv");
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u1"));
    std::shared_ptr<OfflineStore> store = container.read(offlineStoreProvider);
    await(store->put(item));

    std::shared_ptr<OfflinePlayer> player = container.read(offlinePlayerProvider);
    await(player->play(item));
    ASSERT_EQ(engines.size(), 1);
    engines[0]->send(PlayerPosition{42, 1200});
    ASSERT_TRUE(kxtest::runUntil([&] {
        const std::optional<OfflineItem> saved = await(store->get(QStringLiteral("e1_s1")));
        return saved && metaDouble(*saved, QStringLiteral("positionSec")) == 42 &&
               metaDouble(*saved, QStringLiteral("watchedDurationSec")) == 1200;
    }));
    await(player->stop());
    EXPECT_EQ(engines[0]->disposed, 1);
    EXPECT_FALSE(player->currentItemId().has_value());
}

#include "core/netquality/data_meter_providers.h"
#include "core/netquality/network_info_providers.h"
#include "core/offline/download_progress_hub.h"
#include "event_only_engine.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "network_info_printer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QCoro/QCoroTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

using namespace kx;

namespace {

const NetworkInfo meteredCellular{NetKind::cellular, true};
const NetworkInfo meteredWifi{NetKind::wifi, true};
const NetworkInfo unmeteredWifi{NetKind::wifi, false};

// A clock the test moves by hand.
struct MeterTestClock {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
    std::function<QDateTime()> fn() const {
        return [now = now] { return *now; };
    }
    void advanceSec(int seconds) { *now = now->addSecs(seconds); }
};

// The real month store over a temporary database, counting additions and failing the
// ones it is told to.
class CountingMonthStore : public MonthlyDataUsage {
public:
    using MonthlyDataUsage::MonthlyDataUsage;
    int additions = 0;
    int failNext = 0;

    QCoro::Task<qint64> add(qint64 bytes) override {
        ++additions;
        if (failNext > 0) {
            --failNext;
            throw std::runtime_error("disk full");
        }
        auto task = MonthlyDataUsage::add(bytes);
        co_return co_await std::move(task);
    }
};

class MeteredDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        store = std::make_shared<CountingMonthStore>(db, clock.fn());
    }
    void TearDown() override {
        db->close();
        kxtest::runFor(20);
    }

    std::optional<QString> storedText() { return kxtest::await(db->getValue(kvkeys::meteredUsage)); }
    void storeText(const QString& text) { kxtest::await(db->setValue(kvkeys::meteredUsage, text)); }
    qint64 monthTotal() { return kxtest::await(store->read()); }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    MeterTestClock clock;
    std::shared_ptr<CountingMonthStore> store;
};

// ---------------------------------------------------------------- the month record

TEST_F(MeteredDataTest, EarlierMonthReadsZeroAndTheFirstAdditionStartsTheCurrentMonth) {
    storeText(QStringLiteral("{\"month\":\"2025-02\",\"bytes\":900}"));
    EXPECT_EQ(monthTotal(), 0);
    EXPECT_EQ(kxtest::await(store->add(5)), 5);
    const QJsonObject record = QJsonDocument::fromJson(storedText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("month")).toString(), QStringLiteral("2025-03"));
    EXPECT_EQ(record.value(QStringLiteral("bytes")).toInteger(), 5);
    EXPECT_EQ(kxtest::await(store->add(7)), 12);
    EXPECT_EQ(monthTotal(), 12);
}

TEST_F(MeteredDataTest, MonthKeyPadsTheMonth) {
    EXPECT_EQ(MonthlyDataUsage::monthKey(QDateTime(QDate(2025, 3, 1), QTime(0, 0))), QStringLiteral("2025-03"));
    EXPECT_EQ(MonthlyDataUsage::monthKey(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("2024-12"));
}

TEST_F(MeteredDataTest, NothingOrLessIsNotWritten) {
    EXPECT_EQ(kxtest::await(store->add(0)), 0);
    EXPECT_EQ(kxtest::await(store->add(-3)), 0);
    EXPECT_FALSE(storedText().has_value());
    kxtest::await(store->add(40));
    EXPECT_EQ(kxtest::await(store->add(-3)), 40);
}

TEST_F(MeteredDataTest, DamagedRecordsReadZero) {
    for (const QString& text : {QStringLiteral("not json"), QStringLiteral("[1,2]"), QStringLiteral("{\"bytes\":5}"),
                                QStringLiteral("{\"month\":\"2025-03\",\"bytes\":\"many\"}")}) {
        storeText(text);
        EXPECT_EQ(monthTotal(), 0) << text.toStdString();
    }
    storeText(QStringLiteral("{\"month\":\"2025-03\",\"bytes\":12.9}"));
    EXPECT_EQ(monthTotal(), 12);
    kxtest::await(store->reset());
    EXPECT_FALSE(storedText().has_value());
}

// ---------------------------------------------------------------- the playback meter

TEST_F(MeteredDataTest, PlaybackCountsGrowthAndARestartedCounterCountsItsNewValue) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredCellular);
    for (qint64 count : {100, 250, 40})
        meter->onNetworkBytes(count);
    EXPECT_EQ(meter->sessionBytes(), 100 + 150 + 40);
    EXPECT_EQ(meter->label(), QStringLiteral("Dữ liệu di động · đã dùng 290 B"));
    meter->onNetworkBytes(-1);
    EXPECT_EQ(meter->sessionBytes(), 290);
}

TEST_F(MeteredDataTest, PlaybackFirstStatisticsCountTheWholeCounterAndFlushAtTheThreshold) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredWifi);
    meter->onEvent(PlayerStats{.networkBytes = 4'000'000});
    meter->onEvent(PlayerStats{});  // no byte count
    meter->onEvent(PlayerPosition{12, 100});
    EXPECT_EQ(meter->sessionBytes(), 4'000'000);
    EXPECT_EQ(meter->pendingBytes(), 4'000'000);
    EXPECT_EQ(store->additions, 0);
    meter->onEvent(PlayerStats{.networkBytes = 10'000'000});
    ASSERT_TRUE(kxtest::runUntil([&] { return monthTotal() == 10'000'000; }));
    EXPECT_EQ(store->additions, 1);
    EXPECT_EQ(meter->label(), QStringLiteral("Wi-Fi tính phí · đã dùng 10 MB"));
}

TEST_F(MeteredDataTest, PlaybackOffAMeteredNetworkShowsNothingAndTheTotalComesBackLater) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    int labelChanges = 0;
    QObject::connect(meter.get(), &PlaybackDataMeter::labelChanged, [&] { ++labelChanges; });
    meter->onNetworkBytes(500);  // no network yet: never counted
    EXPECT_FALSE(meter->label());
    meter->setNetwork(unmeteredWifi);
    meter->onNetworkBytes(800);
    EXPECT_FALSE(meter->label());
    EXPECT_EQ(labelChanges, 0);
    meter->setNetwork(NetworkInfo{NetKind::ethernet, true});
    EXPECT_EQ(meter->label(), QStringLiteral("Mạng tính phí · đã dùng 0 B"));
    meter->onNetworkBytes(1800);
    EXPECT_EQ(meter->label(), QStringLiteral("Mạng tính phí · đã dùng 1 KB"));
    meter->setNetwork(unmeteredWifi);
    EXPECT_FALSE(meter->label());
    meter->setNetwork(meteredCellular);
    EXPECT_EQ(meter->label(), QStringLiteral("Dữ liệu di động · đã dùng 1 KB"));
    EXPECT_EQ(labelChanges, 4);
    EXPECT_EQ(meter->sessionBytes(), 1000);
}

TEST_F(MeteredDataTest, ClosingHidesTheLabelAtOnceAndStillWritesWhatIsPending) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredCellular);
    meter->onNetworkBytes(3000);
    ASSERT_TRUE(meter->label());
    auto closing = meter->close();
    EXPECT_FALSE(meter->label());
    kxtest::await(std::move(closing));
    EXPECT_EQ(monthTotal(), 3000);
    meter->onNetworkBytes(9000);
    meter->setNetwork(meteredWifi);
    EXPECT_FALSE(meter->label());
    kxtest::await(meter->close());
    EXPECT_EQ(store->additions, 1);
}

TEST_F(MeteredDataTest, WritesComeOnlyAtTheThresholdOrAfterThirtySeconds) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredCellular);
    qint64 count = 0;
    for (int i = 0; i < 9; ++i) {
        clock.advanceSec(3);
        meter->onNetworkBytes(count += 1'000'000);
    }
    kxtest::runFor(20);
    EXPECT_EQ(store->additions, 0);  // 27 s and 9 MB
    clock.advanceSec(3);
    meter->onNetworkBytes(count);  // 30 s, but nothing counted: nothing written
    kxtest::runFor(20);
    EXPECT_EQ(store->additions, 0);
    meter->onNetworkBytes(count += 1);  // 30 s and a counted byte
    ASSERT_TRUE(kxtest::runUntil([&] { return store->additions == 1; }));
    clock.advanceSec(29);
    meter->onNetworkBytes(count += 5'000'000);
    kxtest::runFor(20);
    EXPECT_EQ(store->additions, 1);
    meter->onNetworkBytes(count += 5'000'000);  // the threshold
    ASSERT_TRUE(kxtest::runUntil([&] { return monthTotal() == count; }));
    EXPECT_EQ(store->additions, 2);
}

TEST_F(MeteredDataTest, AFailedWriteKeepsItsBytesForTheNextFlush) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredCellular);
    store->failNext = 1;
    meter->onNetworkBytes(12'000'000);
    ASSERT_TRUE(kxtest::runUntil([&] { return store->additions == 1 && meter->pendingBytes() == 12'000'000; }));
    EXPECT_EQ(monthTotal(), 0);
    meter->onNetworkBytes(12'000'500);
    ASSERT_TRUE(kxtest::runUntil([&] { return store->additions == 2; }));
    kxtest::await(meter->flush());
    EXPECT_EQ(monthTotal(), 12'000'500);
    EXPECT_EQ(meter->pendingBytes(), 0);
}

TEST_F(MeteredDataTest, FlushesQueuedInARowHandTheBytesOverOnce) {
    auto meter = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    meter->setNetwork(meteredCellular);
    meter->onNetworkBytes(700);
    auto first = meter->flush();
    auto second = meter->flush();
    kxtest::await(std::move(second));
    kxtest::await(std::move(first));
    EXPECT_EQ(store->additions, 1);
    EXPECT_EQ(monthTotal(), 700);
}

// ---------------------------------------------------------------- the download meter

TEST_F(MeteredDataTest, DownloadFirstReportOnlySetsTheStart) {
    DownloadDataMeter meter(store, clock.fn());
    meter.setNetwork(meteredCellular);
    meter.onProgress({QStringLiteral("a"), 1000});
    EXPECT_EQ(meter.pendingBytes(), 0);
    meter.onProgress({QStringLiteral("a"), 3000});
    EXPECT_EQ(meter.pendingBytes(), 2000);
    meter.onProgress({QStringLiteral("b"), 5000});  // another download starts
    EXPECT_EQ(meter.pendingBytes(), 2000);
    meter.onProgress({QStringLiteral("a"), 400});  // started again
    EXPECT_EQ(meter.pendingBytes(), 2400);
    meter.onProgress({QStringLiteral("a"), -1});
    EXPECT_EQ(meter.pendingBytes(), 2400);
    kxtest::await(meter.close());
    EXPECT_EQ(monthTotal(), 2400);
}

TEST_F(MeteredDataTest, DownloadBytesSeenOffAMeteredNetworkAreNeverCountedLater) {
    DownloadDataMeter meter(store, clock.fn());
    meter.onProgress({QStringLiteral("a"), 1000});
    meter.onProgress({QStringLiteral("a"), 2000});  // no network yet
    meter.setNetwork(unmeteredWifi);
    meter.onProgress({QStringLiteral("a"), 5000});
    meter.setNetwork(meteredCellular);
    meter.onProgress({QStringLiteral("a"), 5500});
    EXPECT_EQ(meter.pendingBytes(), 500);
    clock.advanceSec(30);
    meter.onProgress({QStringLiteral("a"), 5600});
    ASSERT_TRUE(kxtest::runUntil([&] { return monthTotal() == 600; }));
    EXPECT_EQ(store->additions, 1);
}

TEST_F(MeteredDataTest, DownloadBytesSeenBeforeTheFirstNetworkValueCountAgainstIt) {
    for (const bool metered : {true, false}) {
        SCOPED_TRACE(metered);
        DownloadDataMeter meter(store, clock.fn());
        meter.onProgress({QStringLiteral("a"), 0});  // the run starts, before its first byte
        meter.onProgress({QStringLiteral("a"), 400'000});
        meter.onProgress({QStringLiteral("b"), 0});
        meter.onProgress({QStringLiteral("b"), 130'000});
        EXPECT_EQ(meter.pendingBytes(), 0);
        meter.setNetwork(metered ? meteredCellular : unmeteredWifi);
        EXPECT_EQ(meter.pendingBytes(), metered ? 530'000 : 0);
        meter.onProgress({QStringLiteral("a"), 4'000'000});
        EXPECT_EQ(meter.pendingBytes(), metered ? 4'130'000 : 0);
        // A later change of network does not take the early bytes along again.
        meter.setNetwork(metered ? unmeteredWifi : meteredCellular);
        EXPECT_EQ(meter.pendingBytes(), metered ? 4'130'000 : 0);
    }
}

TEST_F(MeteredDataTest, InterleavedAdditionsOfBothMetersAllCount) {
    auto playback = std::make_shared<PlaybackDataMeter>(store, clock.fn());
    DownloadDataMeter downloads(store, clock.fn());
    playback->setNetwork(meteredCellular);
    downloads.setNetwork(meteredCellular);
    downloads.onProgress({QStringLiteral("d"), 0});
    qint64 played = 0;
    qint64 downloaded = 0;
    qint64 expected = 0;
    std::vector<QCoro::Task<>> flushes;
    for (int i = 1; i <= 100; ++i) {
        playback->onNetworkBytes(played += i);
        downloads.onProgress({QStringLiteral("d"), downloaded += 2 * i});
        expected += 3 * i;
        flushes.push_back(playback->flush());
        flushes.push_back(downloads.flush());
        // Each meter's step has taken its bytes; both additions may still be running.
        ASSERT_TRUE(kxtest::runUntil([&] { return playback->pendingBytes() == 0 && downloads.pendingBytes() == 0; }));
    }
    for (auto& flush : flushes)
        kxtest::await(std::move(flush));
    EXPECT_EQ(store->additions, 200);
    EXPECT_EQ(monthTotal(), expected);
}

// ---------------------------------------------------------------- the providers

// A network source whose current value and changes the test gives.
class MeterTestNetworkChanges : public NetworkInfoChanges {
public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

class MeterTestNetworkSource : public NetworkInfoSource {
public:
    mutable int currents = 0;
    mutable MeterTestNetworkChanges* lastChanges = nullptr;
    NetworkInfo value = meteredCellular;
    bool slow = false;
    QCoro::Task<NetworkInfo> current() const override {
        ++currents;
        const NetworkInfo answer = value;
        if (slow) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(30);
            co_await timer;
        }
        co_return answer;
    }
    std::unique_ptr<NetworkInfoChanges> changes() const override {
        auto changes = std::make_unique<MeterTestNetworkChanges>();
        lastChanges = changes.get();
        return changes;
    }
};

TEST_F(MeteredDataTest, PlaybackMeterProviderFollowsTheEngineAndFlushesWhenItsLastListenerGoes) {
    kxtest::EventOnlyEngine engine;
    ProviderContainer container({monthlyDataUsageProvider.overrideWithValue(store),
                                 networkInfoProvider.overrideWithValue(meteredCellular)});
    auto subscription = container.listen(
        playbackDataMeterProvider(&engine), [](const std::shared_ptr<PlaybackDataMeter>&) {}, false);
    auto meter = container.read(playbackDataMeterProvider(&engine));
    engine.send(PlayerStats{.networkBytes = 2048});
    EXPECT_EQ(meter->label(), QStringLiteral("Dữ liệu di động · đã dùng 2 KB"));
    subscription.reset();
    kxtest::runFor(20);
    EXPECT_TRUE(meter->isClosed());
    EXPECT_FALSE(container.exists(playbackDataMeterProvider(&engine)));
    ASSERT_TRUE(kxtest::runUntil([&] { return monthTotal() == 2048; }));
    engine.send(PlayerStats{.networkBytes = 9000});
    EXPECT_EQ(meter->sessionBytes(), 2048);
}

TEST_F(MeteredDataTest, OfflineMeterStartsItsNetworkWatchOnTheFirstProgress) {
    auto source = std::make_shared<MeterTestNetworkSource>();
    ProviderContainer container({monthlyDataUsageProvider.overrideWithValue(store),
                                 networkInfoSourceProvider.overrideWithValue(source)});
    auto meter = container.read(offlineDataMeterProvider);
    auto hub = container.read(downloadProgressHubProvider);
    kxtest::runFor(10);
    EXPECT_EQ(source->currents, 0);
    hub->add({QStringLiteral("a"), 100});
    EXPECT_EQ(source->currents, 1);
    ASSERT_NE(source->lastChanges, nullptr);
    kxtest::runFor(10);
    hub->add({QStringLiteral("a"), 600});
    hub->add({QStringLiteral("a"), 900});
    EXPECT_EQ(source->currents, 1);
    EXPECT_EQ(meter->pendingBytes(), 800);
    emit source->lastChanges->changed(unmeteredWifi);
    hub->add({QStringLiteral("a"), 1900});
    EXPECT_EQ(meter->pendingBytes(), 800);
}

TEST_F(MeteredDataTest, OfflineMeterPrefersAChangeThatCameBeforeTheFirstReading) {
    auto source = std::make_shared<MeterTestNetworkSource>();
    source->slow = true;
    ProviderContainer container({monthlyDataUsageProvider.overrideWithValue(store),
                                 networkInfoSourceProvider.overrideWithValue(source)});
    auto meter = container.read(offlineDataMeterProvider);
    auto hub = container.read(downloadProgressHubProvider);
    hub->add({QStringLiteral("a"), 100});
    emit source->lastChanges->changed(unmeteredWifi);  // before the slow reading ends
    kxtest::runFor(60);
    hub->add({QStringLiteral("a"), 600});
    EXPECT_EQ(meter->pendingBytes(), 0);
}

}  // namespace

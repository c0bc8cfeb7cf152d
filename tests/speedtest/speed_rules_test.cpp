// The figures of a speed test: latency and jitter, per-second speeds, the verdict, the
// gauge, and the saved history with its time labels.
#include "core/netquality/speed_history.h"
#include "core/netquality/speed_test_result.h"
#include "core/netquality/speed_verdict.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "core/network/api_exception.h"
#include "features/network/speed_test_session.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace kx;

namespace {

struct LatencyCase {
    const char* name;
    QList<qint64> samples;
    int latency;
    int jitter;
};

class SpeedLatencyTable : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(SpeedLatencyTable, MedianAndMeanChange) {
    const SpeedLatency got = speedLatencyOf(GetParam().samples);
    EXPECT_EQ(got.latencyMs, GetParam().latency);
    EXPECT_EQ(got.jitterMs, GetParam().jitter);
}

INSTANTIATE_TEST_SUITE_P(Samples, SpeedLatencyTable,
                         ::testing::Values(LatencyCase{"none", {}, 0, 0},
                                           LatencyCase{"onlyTheDownload", {33}, 33, 0},
                                           LatencyCase{"evenCount", {40, 60, 50, 70}, 55, 17},
                                           LatencyCase{"oddCount", {90, 10, 30}, 30, 50},
                                           LatencyCase{"halfRoundsUp", {40, 41}, 41, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedPerSecond, ShortLastSecondIsDroppedAndLongerOneScaled) {
    // 1,000,000 bytes a second is 8 Mbit/s.
    EXPECT_EQ(speedPerSecondMbps({1000000, 1000000, 150000}, 2150), (QList<double>{8.0, 8.0}));
    const QList<double> scaled = speedPerSecondMbps({1000000, 250000}, 1250);
    ASSERT_EQ(scaled.size(), 2);
    EXPECT_DOUBLE_EQ(scaled[1], 8.0);
    // A silent second inside the test is a 0, and so the slowest second.
    SpeedTestResult result;
    result.perSecondMbps = speedPerSecondMbps({1000000, 0, 1000000}, 3000);
    result.avgMbps = 5.3;
    EXPECT_EQ(result.minSecondMbps(), 0.0);
    EXPECT_DOUBLE_EQ(SpeedTestResult{.avgMbps = 7.5}.minSecondMbps(), 7.5);
    EXPECT_DOUBLE_EQ(speedMbpsOf(1000000, 0), 8000.0);
}

struct VerdictCase {
    const char* name;
    double avg;
    QList<double> seconds;
    NetKind kind;
    NetLevel level;
    const char* headline;
    const char* advice;
};

class SpeedVerdictTable : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(SpeedVerdictTable, LevelHeadlineAndAdvice) {
    SpeedTestResult result;
    result.avgMbps = GetParam().avg;
    result.perSecondMbps = GetParam().seconds;
    const std::optional<SpeedVerdict> verdict = speedVerdict(result, GetParam().kind);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->level, GetParam().level);
    EXPECT_EQ(verdict->headline, QString::fromUtf8(GetParam().headline));
    EXPECT_EQ(verdict->advice, QString::fromUtf8(GetParam().advice));
}

INSTANTIATE_TEST_SUITE_P(
    Results, SpeedVerdictTable,
    ::testing::Values(
        VerdictCase{"green", 45, {44, 40}, NetKind::wifi, NetLevel::green, "Xem 4K mượt",
                    "Mạng đủ cho mọi tập 4K. Biểu tượng trong trình phát sẽ xanh."},
        VerdictCase{"dipBelowNeed", 45, {50, 20}, NetKind::wifi, NetLevel::orange, "Có thể giật ở cảnh động",
                    "Tốc độ có lúc tụt thấp hơn mức phim cần. Chuyển sang Wi-Fi 5 GHz hoặc đến gần bộ phát để xem mượt hơn."},
        VerdictCase{"noHeadroomEthernet", 30, {}, NetKind::ethernet, NetLevel::orange, "Có thể giật ở cảnh động",
                    "Vừa đủ, nhưng chưa chừa chỗ cho cảnh động. Kiểm tra dây mạng và bộ chia mạng."},
        VerdictCase{"noHeadroomCellular", 30, {}, NetKind::cellular, NetLevel::orange, "Có thể giật ở cảnh động",
                    "Vừa đủ, nhưng chưa chừa chỗ cho cảnh động. Chuyển sang Wi-Fi khi có thể để xem mượt hơn."},
        VerdictCase{"halfOfNeed", 20, {}, NetKind::wifi, NetLevel::red, "Không đủ, nên tải về rồi xem",
                    "Mạng chỉ bằng nửa mức phim cần, phim sẽ dừng để tải liên tục. Tải tập về khi có Wi-Fi, hoặc tạm "
                    "dừng vài phút cho phim đệm trước."},
        VerdictCase{"belowNeed", 25, {}, NetKind::none, NetLevel::red, "Không đủ, nên tải về rồi xem",
                    "Mạng thấp hơn mức phim cần, phim sẽ dừng để tải liên tục. Tải tập về khi có Wi-Fi, hoặc tạm dừng "
                    "vài phút cho phim đệm trước."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedVerdict, SmoothLowerVariantIsOfferedAndNoNeedGivesNoVerdict) {
    SpeedTestResult result;
    result.avgMbps = 20;
    const QList<VariantRate> rates{{QStringLiteral("HD"), 5000}, {QStringLiteral("4K"), 26000}};
    EXPECT_TRUE(speedVerdict(result, NetKind::wifi, rates)->advice.endsWith(
        QStringLiteral("Có thể xem bản HD cho mượt, hoặc tải tập về khi có Wi-Fi, hoặc tạm dừng vài phút cho phim đệm trước.")));
    EXPECT_FALSE(speedVerdict(result, NetKind::wifi, {{QStringLiteral("4K"), 0}}));
    EXPECT_DOUBLE_EQ(needMbpsOf(), 26.0);
}

TEST(SpeedGauge, FractionOfFiftyKeptInRange) {
    EXPECT_DOUBLE_EQ(gaugeFraction(25), 0.5);
    EXPECT_DOUBLE_EQ(gaugeFraction(60), 1.0);
    EXPECT_DOUBLE_EQ(gaugeFraction(-3), 0.0);
    EXPECT_DOUBLE_EQ(gaugeFraction(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_DOUBLE_EQ(gaugeFraction(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(SpeedHistoryLabel, CalendarDaysAndYear) {
    const QDateTime now(QDate(2026, 3, 10), QTime(0, 0, 30));
    EXPECT_EQ(historyWhenLabel(QDateTime(QDate(2026, 3, 9), QTime(23, 59)), now), QStringLiteral("Hôm qua 23:59"));
    EXPECT_EQ(historyWhenLabel(QDateTime(QDate(2026, 3, 10), QTime(0, 0)), now), QStringLiteral("Hôm nay 00:00"));
    EXPECT_EQ(historyWhenLabel(QDateTime(QDate(2026, 3, 1), QTime(9, 5)), now), QStringLiteral("01/03 09:05"));
    EXPECT_EQ(historyWhenLabel(QDateTime(QDate(2025, 3, 3), QTime(21, 7)), now), QStringLiteral("03/03/2025 21:07"));
}

class SpeedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        store = std::make_shared<SpeedHistoryStore>(db);
    }
    void TearDown() override { db->close(); }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<SpeedHistoryStore> store;
};

TEST_F(SpeedHistoryTest, SixthEntryPushesOutTheOldestAndTheValueRoundTrips) {
    const QDateTime start(QDate(2026, 5, 1), QTime(8, 0, 0, 250));
    for (int i = 0; i < 6; ++i)
        kxtest::await(store->add(SpeedHistoryEntry{start.addSecs(i * 60), 10.0 + i, NetKind::ethernet}));
    const QList<SpeedHistoryEntry> saved = kxtest::await(store->read());
    ASSERT_EQ(saved.size(), 5);
    EXPECT_DOUBLE_EQ(saved.first().mbps, 15.0);
    EXPECT_DOUBLE_EQ(saved.last().mbps, 11.0);
    EXPECT_EQ(saved.first().at, start.addSecs(300));
    EXPECT_EQ(saved.first().net, NetKind::ethernet);
    const QString text = *kxtest::await(db->getValue(kvkeys::speedtestHistory));
    const QJsonObject first = QJsonDocument::fromJson(text.toUtf8()).array().first().toObject();
    EXPECT_TRUE(first.value("at").toString().endsWith(QStringLiteral(".250Z"))) << text.toStdString();
    EXPECT_EQ(first.value("net").toString(), QStringLiteral("ethernet"));
}

TEST_F(SpeedHistoryTest, UnreadableValuesReadAsEmptyAndBadEntriesAreDropped) {
    kxtest::await(db->setValue(kvkeys::speedtestHistory, QStringLiteral("{not json")));
    EXPECT_TRUE(kxtest::await(store->read()).isEmpty());
    kxtest::await(db->setValue(kvkeys::speedtestHistory, QStringLiteral("{\"a\":1}")));
    EXPECT_TRUE(kxtest::await(store->read()).isEmpty());
    kxtest::await(db->setValue(kvkeys::speedtestHistory,
                               QStringLiteral("[{\"at\":\"2026-05-01T08:00:00.000Z\",\"mbps\":12.5,\"net\":\"satellite\"},"
                                              "{\"mbps\":3,\"net\":\"wifi\"},"
                                              "{\"at\":\"2026-05-01T08:00:00.000Z\",\"mbps\":\"7\"},"
                                              "{\"at\":\"2026-05-01T07:00:00Z\",\"mbps\":4}, 5]")));
    const QList<SpeedHistoryEntry> read = kxtest::await(store->read());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].net, NetKind::other);
    EXPECT_DOUBLE_EQ(read[0].mbps, 12.5);
    EXPECT_EQ(read[0].at, QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(read[0].at.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read[1].net, NetKind::other);
}

TEST(SpeedFailures, TextFormsAndPageMessages) {
    EXPECT_EQ(SpeedTestFailed(QStringLiteral("Mất kết nối khi đo")).toString(), QStringLiteral("SpeedTestFailed(Mất kết nối khi đo)"));
    EXPECT_STREQ(SpeedTestCancelled().what(), "SpeedTestCancelled");

    const auto textOf = [](auto error) { return speedTestFailureText(std::make_exception_ptr(error)); };
    EXPECT_EQ(textOf(SpeedTestFailed(QStringLiteral("Máy chủ đo trả mã 500"))).text,
              QStringLiteral("Không đo được: Máy chủ đo trả mã 500"));
    const SpeedTestFailureText limited = textOf(ApiException(QStringLiteral("RATE_LIMITED"), QStringLiteral("x"), 429));
    EXPECT_EQ(limited.text, QStringLiteral("Bạn đo hơi nhiều lần. Chờ vài phút rồi đo lại."));
    EXPECT_FALSE(limited.offline);
    const SpeedTestFailureText other = textOf(ApiException(QStringLiteral("SERVER"), QStringLiteral("Lỗi máy chủ"), 500));
    EXPECT_EQ(other.text, QStringLiteral("Lỗi máy chủ"));
    EXPECT_EQ(textOf(std::runtime_error("boom")).text, QStringLiteral("Không đo được. Thử lại sau."));
}

}  // namespace

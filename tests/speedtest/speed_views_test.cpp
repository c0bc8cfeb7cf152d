// The speed test page on phone and desktop and the TV view, over a tester that fetches a
// paced file from loopback: phases, texts, icons, gauge, chart, history and the network
// label, with pictures of each state.
#include "core/netquality/network_info.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/netquality/speed_tester.h"
#include "core/network/api_exception.h"
#include "data/db/app_database.h"
#include "data/models/release.h"
#include "device_scope.h"
#include "devservice/speedtest_file_server.h"
#include "features/network/speed_seconds_chart.h"
#include "features/network/speed_test_screen_state.h"
#include "features/network/tv_speed_test_state.h"
#include "platform/provider/provider_container.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTemporaryDir>

#include <optional>

using namespace kx;
using devservice::SpeedtestFileOptions;
using devservice::SpeedtestFileServer;

namespace {

const QUrl speedScreenPage(QStringLiteral("qrc:/Korvanta/features/network/SpeedTestScreen.qml"));

QCoro::Task<SpeedtestTicket> speedViewTicket(SpeedtestTicket ticket) {
    co_return ticket;
}

QCoro::Task<SpeedtestTicket> speedViewRefusedTicket() {
    throw ApiException(QStringLiteral("RATE_LIMITED"), QStringLiteral("Quá nhiều"), 429);
    co_return SpeedtestTicket{};
}

// The network the page sees, changed by the test at will.
struct SpeedViewNetwork {
    std::optional<StreamSink<NetworkInfo>> sink;
    std::optional<NetKind> initial = NetKind::wifi;
    void set(NetKind kind) {
        if (sink)
            sink->add(NetworkInfo{kind, false});
    }
};

class SpeedViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_NE(files.listen(), 0);
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    void TearDown() override {
        scope.reset();
        db->close();
    }

    // A device with the database, the network and a tester over the file server.
    void openDevice(DeviceKind kind, bool refuseTicket = false) {
        SpeedtestTicket ticket;
        ticket.url = files.fileUrl();
        ticket.durationSec = durationSec;
        auto network = this->network;
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<Override>{
                appDatabaseProvider.overrideWithValue(db),
                networkInfoProvider.overrideWith([network](Ref&, StreamSink<NetworkInfo> sink) {
                    network->sink = sink;
                    if (network->initial)
                        sink.add(NetworkInfo{*network->initial, false});
                }),
                speedTesterProvider.overrideWith([ticket, refuseTicket](Ref& ref) {
                    auto tester = std::make_shared<SpeedTester>(
                        [ticket, refuseTicket] { return refuseTicket ? speedViewRefusedTicket() : speedViewTicket(ticket); },
                        http::TlsTrust::platform());
                    std::weak_ptr<SpeedTester> weak = tester;
                    ref.onDispose([weak] {
                        if (auto held = weak.lock())
                            held->cancel();
                    });
                    return tester;
                })});
    }
    void rate(qint64 bytesPerSec) {
        files.setOptions(SpeedtestFileOptions{.fileBytes = 256 * 1024 * 1024, .bytesPerSec = bytesPerSec});
    }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    SpeedtestFileServer files;
    std::shared_ptr<SpeedViewNetwork> network = std::make_shared<SpeedViewNetwork>();
    std::unique_ptr<kxtest::DeviceScope> scope;
    qint64 durationSec = 1;
};

QVariantList speedViewRates() {
    return {QVariantMap{{QStringLiteral("label"), QStringLiteral("4K")}, {QStringLiteral("kbps"), 26000}}};
}

// The page's state, found under the loaded page.
SpeedTestScreenState* speedStateOf(kxtest::QmlViewFixture& fixture) {
    return fixture.root()->findChild<SpeedTestScreenState*>();
}

TEST_F(SpeedViewsTest, NoNetworkShowsTheOfflineErrorAndRetry) {
    network->initial = NetKind::none;
    openDevice(DeviceKind::phone);
    kxtest::QmlViewFixture fixture(QSize(390, 844));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}})) << fixture.errors().toStdString();
    SpeedTestScreenState* state = speedStateOf(fixture);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->serverLine(), QStringLiteral("Tới máy chủ phim KORVANTA · Không có mạng"));
    state->act();
    fixture.settle();
    EXPECT_EQ(state->phase(), QStringLiteral("error"));
    EXPECT_TRUE(fixture.find(QStringLiteral("speed-icon-offline")));
    EXPECT_EQ(fixture.find(QStringLiteral("error-text"))->property("text").toString(),
              QStringLiteral("Không có mạng. Kết nối Wi-Fi hoặc dữ liệu di động rồi đo lại."));
    EXPECT_EQ(fixture.find(QStringLiteral("speed-action"))->property("label").toString(), QStringLiteral("Thử lại"));
    EXPECT_TRUE(files.requestHeads().isEmpty());
    fixture.grab(QStringLiteral("speedtest-phone-error.png"));
}

TEST_F(SpeedViewsTest, RateLimitedTicketShowsItsTextWithTheAlertIcon) {
    openDevice(DeviceKind::desktop, true);
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    SpeedTestScreenState* state = speedStateOf(fixture);
    state->act();
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("error"); }));
    fixture.settle();
    EXPECT_EQ(state->errorText(), QStringLiteral("Bạn đo hơi nhiều lần. Chờ vài phút rồi đo lại."));
    EXPECT_TRUE(fixture.find(QStringLiteral("speed-icon-alert")));
    EXPECT_FALSE(fixture.find(QStringLiteral("speed-icon-offline")));
    fixture.grab(QStringLiteral("speedtest-desktop-error.png"));
}

TEST_F(SpeedViewsTest, CancelReturnsToIdleKeepingTheLiveChart) {
    durationSec = 10;
    rate(1'000'000);
    openDevice(DeviceKind::desktop);
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    SpeedTestScreenState* state = speedStateOf(fixture);
    state->act();
    EXPECT_EQ(state->actionLabel(), QStringLiteral("Hủy"));
    ASSERT_TRUE(kxtest::runUntil([state] { return state->session().liveValues().size() >= 2; }));
    // One value a second, each the running average.
    EXPECT_LE(state->session().liveValues().size(), 3);
    fixture.grab(QStringLiteral("speedtest-desktop-running.png"));
    state->act();
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("idle"); }));
    fixture.settle();
    EXPECT_EQ(state->speedText(), QStringLiteral("—"));
    EXPECT_EQ(state->speedFraction(), 0.0);
    EXPECT_EQ(state->actionLabel(), QStringLiteral("Bắt đầu đo"));
    EXPECT_GE(state->chartValues().size(), 2);
    EXPECT_TRUE(fixture.find(QStringLiteral("per-second-chart"))->isVisible());
    EXPECT_TRUE(kxtest::runUntil([this] { return files.closedEarly() == 1; }));
}

struct SpeedLevelCase {
    const char* name;
    qint64 bytesPerSec;
    int level;
};

class SpeedDoneViews : public SpeedViewsTest, public ::testing::WithParamInterface<SpeedLevelCase> {};

TEST_P(SpeedDoneViews, DoneShowsVerdictGaugeAndSavesHistory) {
    rate(GetParam().bytesPerSec);
    openDevice(DeviceKind::desktop);
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    SpeedTestScreenState* state = speedStateOf(fixture);
    state->act();
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("done"); })) << state->errorText().toStdString();
    ASSERT_TRUE(kxtest::runUntil([state] { return state->historyRows().size() == 1; }));
    fixture.settle();
    EXPECT_EQ(state->verdictLevel(), GetParam().level);
    EXPECT_TRUE(fixture.find(QStringLiteral("verdict"))->isVisible());
    EXPECT_NE(state->latencyText(), QStringLiteral("— ms"));
    EXPECT_EQ(state->actionLabel(), QStringLiteral("Đo lại"));
    EXPECT_EQ(state->tipText(), state->session().verdict()->advice);
    if (GetParam().level == 0) {
        // 64 Mbit/s is past the scale's end: the fill takes the whole track.
        QQuickItem* fill = fixture.find(QStringLiteral("speed-gauge-fill"));
        QQuickItem* track = fixture.find(QStringLiteral("speed-gauge-track"));
        EXPECT_DOUBLE_EQ(fill->width(), track->width());
    }
    fixture.grab(QStringLiteral("speedtest-desktop-done-%1.png").arg(QString::fromLatin1(GetParam().name)));
    fixture.view().resize(390, 844);
    fixture.settle();
    fixture.grab(QStringLiteral("speedtest-phone-done-%1.png").arg(QString::fromLatin1(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Levels, SpeedDoneViews,
                         ::testing::Values(SpeedLevelCase{"green", 8'000'000, 0}, SpeedLevelCase{"orange", 3'750'000, 1},
                                           SpeedLevelCase{"red", 2'000'000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedViewsTest, HistoryColoursAndNetworkLabelFollowOnlyOutsideDone) {
    const QDateTime now = QDateTime::currentDateTime();
    SpeedHistoryStore store(db);
    for (double mbps : {25.9, 26.0, 39.0})
        kxtest::await(store.add(SpeedHistoryEntry{now, mbps, NetKind::cellular}));
    rate(4'000'000);
    openDevice(DeviceKind::phone);
    kxtest::QmlViewFixture fixture(QSize(390, 844));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    SpeedTestScreenState* state = speedStateOf(fixture);
    ASSERT_TRUE(kxtest::runUntil([state] { return state->historyRows().size() == 3; }));
    const QVariantList rows = state->historyRows();
    EXPECT_EQ(rows[0].toMap().value("level").toInt(), 0);
    EXPECT_EQ(rows[1].toMap().value("level").toInt(), 1);
    EXPECT_EQ(rows[2].toMap().value("level").toInt(), 2);
    EXPECT_EQ(rows[0].toMap().value("speed").toString(), QStringLiteral("39 Mbps"));
    EXPECT_TRUE(rows[2].toMap().value("when").toString().endsWith(QStringLiteral(" · Dữ liệu di động")));
    fixture.settle();
    fixture.grab(QStringLiteral("speedtest-phone-idle.png"));

    EXPECT_EQ(state->serverLine(), QStringLiteral("Tới máy chủ phim KORVANTA · Wi-Fi"));
    network->set(NetKind::ethernet);
    EXPECT_EQ(state->serverLine(), QStringLiteral("Tới máy chủ phim KORVANTA · Dây mạng"));
    state->act();
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("done"); }));
    network->set(NetKind::wifi);
    EXPECT_EQ(state->serverLine(), QStringLiteral("Tới máy chủ phim KORVANTA · Dây mạng"));
    ASSERT_TRUE(kxtest::runUntil([state] { return state->historyRows().size() == 4; }));
}

TEST(SpeedChart, BarsInTenSlotsAndTheNeedLine) {
    const SpeedChartShape shape = speedChartShape({13, 52, 0}, 26, QSizeF(200, 56));
    ASSERT_EQ(shape.bars.size(), 3);
    EXPECT_DOUBLE_EQ(shape.bars[0].width(), 14.0);   // 0.7 of a 20 px slot
    EXPECT_DOUBLE_EQ(shape.bars[0].x(), 3.0);
    EXPECT_DOUBLE_EQ(shape.bars[1].height(), 56.0);  // the top of the scale
    EXPECT_DOUBLE_EQ(shape.bars[0].height(), 14.0);
    EXPECT_DOUBLE_EQ(shape.bars[2].height(), 2.0);   // never thinner than 2 px
    ASSERT_TRUE(shape.needY);
    EXPECT_DOUBLE_EQ(*shape.needY, 28.0);
    EXPECT_TRUE(speedChartShape({}, 26, QSizeF(200, 56)).bars.isEmpty());
    EXPECT_TRUE(speedChartShape({0, 0}, 0, QSizeF(200, 56)).bars.isEmpty());
}

// The TV view.
TvSpeedTestState* tvStateOf(kxtest::QmlViewFixture& fixture) {
    QQuickItem* view = fixture.find(QStringLiteral("tv-speed-test-view"));
    return view ? view->findChild<TvSpeedTestState*>() : nullptr;
}

TEST_F(SpeedViewsTest, TvStartsItselfWithFocusOnTheMainButtonAndShowsTheVerdict) {
    rate(4'000'000);
    openDevice(DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    TvSpeedTestState* state = tvStateOf(fixture);
    ASSERT_TRUE(state);
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("running"); }));
    QQuickItem* focused = fixture.view().activeFocusItem();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), QStringLiteral("tv-speed-main"));
    EXPECT_EQ(state->mainLabel(), QStringLiteral("Hủy"));
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("done"); }));
    fixture.settle();
    EXPECT_EQ(state->verdictLevel(), 1);
    EXPECT_EQ(state->tipText(), state->session().verdict()->advice);
    EXPECT_TRUE(fixture.find(QStringLiteral("tv-speed-verdict"))->isVisible());
    EXPECT_TRUE(fixture.find(QStringLiteral("tv-speed-latency"))->isVisible());
    QQuickItem* marker = fixture.find(QStringLiteral("tv-speed-gauge-marker"));
    EXPECT_NEAR(marker->x() / marker->parentItem()->width(), 0.52, 0.001);
    fixture.grab(QStringLiteral("speedtest-tv-done.png"));
    kxtest::runFor(300);
    EXPECT_EQ(kxtest::await(SpeedHistoryStore(db).read()).size(), 1);
}

TEST_F(SpeedViewsTest, TvWithoutNetworkShowsTheOfflineErrorWithRetryInFocus) {
    network->initial = NetKind::none;
    openDevice(DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    TvSpeedTestState* state = tvStateOf(fixture);
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("error"); }));
    fixture.settle();
    EXPECT_EQ(fixture.find(QStringLiteral("tv-speed-error"))->property("text").toString(),
              QStringLiteral("TV chưa có mạng. Kết nối Wi-Fi hoặc cắm dây mạng rồi đo lại."));
    EXPECT_TRUE(fixture.find(QStringLiteral("tv-speed-icon-offline")));
    EXPECT_EQ(fixture.view().activeFocusItem()->objectName(), QStringLiteral("tv-speed-main"));
    EXPECT_EQ(state->mainLabel(), QStringLiteral("Thử lại"));
    fixture.grab(QStringLiteral("speedtest-tv-error.png"));
}

TEST_F(SpeedViewsTest, TvWithoutAKindInTwoSecondsMeasuresAsOtherAndLeavingClosesTheConnection) {
    network->initial.reset();
    durationSec = 10;
    rate(1'000'000);
    openDevice(DeviceKind::tv);
    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
    ASSERT_TRUE(fixture->load(speedScreenPage, {{QStringLiteral("variantRates"), speedViewRates()}}));
    TvSpeedTestState* state = tvStateOf(*fixture);
    kxtest::runFor(1500);
    EXPECT_EQ(state->phase(), QStringLiteral("idle"));
    ASSERT_TRUE(kxtest::runUntil([state] { return state->phase() == QStringLiteral("running"); }));
    EXPECT_EQ(state->serverLine(), QStringLiteral("Tới máy chủ phim KORVANTA · Mạng khác"));
    ASSERT_TRUE(kxtest::runUntil([this] { return files.requestHeads().size() == 4; }));
    fixture.reset();
    EXPECT_TRUE(kxtest::runUntil([this] { return files.closedEarly() == 1; }));
}

}  // namespace

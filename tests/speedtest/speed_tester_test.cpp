// The speed tester against a file served by hand on loopback: what it sends, what it
// measures, how it fails and how cancelling ends it.
#include "../notify_story_data/service_fixture.h"
#include "core/netquality/speed_tester.h"
#include "core/network/api_exception.h"
#include "data/models/release.h"
#include "data/repositories/speedtest_repository.h"
#include "devservice/release_routes.h"
#include "devservice/speedtest_file_server.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

using namespace kx;
using devservice::SpeedtestFileOptions;
using devservice::SpeedtestFileServer;

namespace {

QCoro::Task<SpeedtestTicket> speedTestTicketNow(SpeedtestTicket ticket) {
    co_return ticket;
}

class SpeedTesterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(files.listen(), 0); }

    std::unique_ptr<SpeedTester> testerFor(SpeedtestTicket ticket) {
        return std::make_unique<SpeedTester>([ticket] { return speedTestTicketNow(ticket); }, http::TlsTrust::platform());
    }
    SpeedtestTicket ticket(qint64 durationSec, std::optional<qint64> rangeEnd = std::nullopt) const {
        SpeedtestTicket t;
        t.url = files.fileUrl();
        t.durationSec = durationSec;
        t.rangeEnd = rangeEnd;
        return t;
    }
    QString failureOf(QCoro::Task<SpeedTestResult> run, int timeoutMs = 10000) {
        try {
            kxtest::await(std::move(run), timeoutMs);
        } catch (const SpeedTestFailed& failed) {
            return failed.message();
        }
        ADD_FAILURE() << "the test did not fail";
        return {};
    }

    SpeedtestFileServer files;
};

TEST_F(SpeedTesterTest, PacedFileMeasuresItsRateAfterThreeProbes) {
    files.setOptions(SpeedtestFileOptions{.fileBytes = 64 * 1024 * 1024, .bytesPerSec = 5'000'000});
    auto tester = testerFor(ticket(2, 20'000'000 - 1));
    QList<SpeedTestProgress> reports;
    const SpeedTestResult result =
        kxtest::await(tester->run([&reports](const SpeedTestProgress& p) { reports.append(p); }));
    EXPECT_NEAR(result.avgMbps, 40.0, 4.0);
    ASSERT_EQ(result.perSecondMbps.size(), 2);
    for (double mbps : result.perSecondMbps)
        EXPECT_NEAR(mbps, 40.0, 6.0);
    EXPECT_FALSE(result.finishedEarly);
    EXPECT_EQ(result.elapsedMs, 2000);
    EXPECT_GT(result.latencyMs, -1);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().durationMs, 2000);
    EXPECT_LT(reports.last().elapsedMs, 2000);
    EXPECT_FALSE(tester->isRunning());

    const QList<QByteArray> heads = files.requestHeads();
    ASSERT_EQ(heads.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(heads[i].contains("Range: bytes=0-0\r\n")) << heads[i].toStdString();
    EXPECT_TRUE(heads[3].startsWith("GET /speedtest/file "));
    EXPECT_TRUE(heads[3].contains("Accept-Encoding: identity\r\n")) << heads[3].toStdString();
    EXPECT_TRUE(heads[3].contains("Range: bytes=0-19999999\r\n")) << heads[3].toStdString();
}

TEST_F(SpeedTesterTest, ShortFileFinishesEarlyOverItsOwnTimeAndNoRangeWhenReversed) {
    files.setOptions(SpeedtestFileOptions{.fileBytes = 1'000'000, .bytesPerSec = 2'000'000});
    SpeedtestTicket t = ticket(0, 5);
    t.rangeStart = 10;  // reversed range: no Range header
    auto tester = testerFor(t);
    const SpeedTestResult result = kxtest::await(tester->run({}));
    EXPECT_TRUE(result.finishedEarly);
    EXPECT_EQ(result.bytes, 1'000'000);
    EXPECT_LT(result.elapsedMs, 1000);  // a duration of 0 runs for one second
    EXPECT_NEAR(result.avgMbps, result.bytes * 8.0 / (result.elapsedMs / 1000.0) / 1e6, 0.01);
    EXPECT_FALSE(files.requestHeads().last().contains("Range:"));
}

TEST_F(SpeedTesterTest, FailuresOfTheDownload) {
    files.setOptions(SpeedtestFileOptions{.status = 500});
    EXPECT_EQ(failureOf(testerFor(ticket(1))->run({})), QStringLiteral("Máy chủ đo trả mã 500"));

    // Headers and then nothing: cut off once the first byte is overdue.
    files.setOptions(SpeedtestFileOptions{.stallAfterHeaders = true});
    auto stalled = testerFor(ticket(1));
    stalled->setFirstByteGraceMs(300);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(failureOf(stalled->run({})), QStringLiteral("Mất kết nối khi đo"));
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_TRUE(kxtest::runUntil([this] { return files.closedEarly() == 1; }));

    SpeedtestTicket empty;
    EXPECT_EQ(failureOf(testerFor(empty)->run({})), QStringLiteral("Thiếu địa chỉ đo"));

    // Only web addresses are fetched; nothing is sent for others.
    const int sent = files.requestHeads().size();
    SpeedtestTicket local;
    local.url = QStringLiteral("file:///etc/hostname");
    EXPECT_EQ(failureOf(testerFor(local)->run({})), QStringLiteral("Không kết nối được máy chủ đo"));
    EXPECT_EQ(files.requestHeads().size(), sent);

    SpeedtestTicket closed;
    closed.url = QStringLiteral("http://127.0.0.1:1/speedtest/file");
    EXPECT_FALSE(failureOf(testerFor(closed)->run({})).isEmpty());
}

TEST_F(SpeedTesterTest, CancelEndsQuicklyAndClosesTheConnection) {
    files.setOptions(SpeedtestFileOptions{.fileBytes = 64 * 1024 * 1024, .bytesPerSec = 1'000'000});
    auto tester = testerFor(ticket(10));
    bool cancelled = false;
    bool done = false;
    QElapsedTimer sinceCancel;
    auto runner = [](QCoro::Task<SpeedTestResult> run, bool& wasCancelled, bool& finished) -> QCoro::Task<> {
        try {
            co_await std::move(run);
        } catch (const SpeedTestCancelled&) {
            wasCancelled = true;
        } catch (...) {
        }
        finished = true;
    };
    bool measuring = false;
    auto driving = runner(tester->run([&measuring](const SpeedTestProgress&) { measuring = true; }), cancelled, done);
    ASSERT_TRUE(kxtest::runUntil([&measuring] { return measuring; }));
    sinceCancel.start();
    tester->cancel();
    ASSERT_TRUE(kxtest::runUntil([&done] { return done; }));
    EXPECT_LT(sinceCancel.elapsed(), 100);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(tester->isRunning());
    EXPECT_TRUE(kxtest::runUntil([this] { return files.closedEarly() == 1; }));
}

// Through the stand-in service: a refused ticket passes its error on; a good one leads to
// the service's own file over TLS.
class SpeedTesterServiceTest : public kxtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        devservice::addReleaseRoutes(*service);
        repository = std::make_shared<SpeedtestRepository>(client);
        QFile ca(kxtest::testTls().caPath);
        ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
        tester = std::make_unique<SpeedTester>([repo = repository] { return repo->ticket(); },
                                               http::TlsTrust::only(http::TlsTrust::certificatesFromPem(ca.readAll())));
    }
    std::shared_ptr<SpeedtestRepository> repository;
    std::unique_ptr<SpeedTester> tester;
};

TEST_F(SpeedTesterServiceTest, RefusedTicketPassesItsErrorOn) {
    service->script("GET", QStringLiteral("/api/v1/speedtest"),
                    devservice::DevReply::error(429, QStringLiteral("RATE_LIMITED"), QStringLiteral("Thử lại sau.")), 1);
    try {
        kxtest::await(tester->run({}));
        ADD_FAILURE() << "no error";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("RATE_LIMITED"));
    }
}

TEST_F(SpeedTesterServiceTest, ServiceFileIsMeasuredWithItsRange) {
    service->script("GET", QStringLiteral("/api/v1/speedtest"),
                    devservice::DevReply::json(QJsonObject{{"url", service->origin() + "/api/v1/speedtest/file"},
                                                           {"durationSec", 1},
                                                           {"rangeStart", 0},
                                                           {"rangeEnd", 65535}}),
                    1);
    const SpeedTestResult result = kxtest::await(tester->run({}));
    EXPECT_EQ(result.bytes, 65536);
    EXPECT_TRUE(result.finishedEarly);
    const QList<devservice::DevRequest> sent = service->requestsTo(QStringLiteral("/api/v1/speedtest/file"));
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent.last().header("range"), "bytes=0-65535");
}

}  // namespace

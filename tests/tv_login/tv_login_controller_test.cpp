// The TV sign-in controller on a clock the tests move, against the stand-in service whose
// code and poll answers each test scripts: intervals, both back-offs, renewals with their
// notices, one poll in flight, disposal, and the approved session's adoption.
#include "../auth_network/auth_fixture.h"
#include "fake_tv_scheduler.h"
#include "features/tv_login/tv_code_api.h"
#include "features/tv_login/tv_login_controller.h"
#include "features/tv_login/tv_session_adopter.h"
#include "services/session/auth_models.h"
#include "qt_printers.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;
using kxtest::await;
using kx::TvLoginPhase;

const QString tvCtlCodePath = QStringLiteral("/api/v1/tv/code");

QString tvCtlPollPath(const QString& code) {
    return QStringLiteral("/api/v1/tv/code/") + code;
}

class TvLoginControllerTest : public kxtest::AuthNetworkTest {
protected:
    void SetUp() override {
        AuthNetworkTest::SetUp();
        api = std::make_shared<kx::TvCodeApi>(
            std::shared_ptr<kx::ApiClient>(makeClient()),
            kx::DeviceIdentity(QStringLiteral("tv-device-1"), kx::DeviceKind::tv, QStringLiteral("tv"),
                               QStringLiteral("Tivi\tphòng khách "), QStringLiteral("0.1.0"), 1, QStringLiteral("14")));
        adopter = std::make_shared<kx::TvSessionAdopter>(tokens, [this](kx::AuthSession session) { return adopt(session); });
    }

    void TearDown() override {
        controller.reset();
        AuthNetworkTest::TearDown();
    }

    QCoro::Task<kx::SignedIn> adopt(kx::AuthSession session) {
        ++adoptions;
        if (replaceTokensOnFailure) {
            QCoro::Task<> saving = tokens->save(*replaceTokensOnFailure);
            co_await std::move(saving);
        }
        if (failAdoption)
            throw kx::ApiException(QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Phiên đăng nhập đã hết hạn."), 401);
        kx::SignedIn state;
        state.user = session.user;
        co_return state;
    }

    void makeController() {
        controller = std::make_unique<kx::TvLoginController>(api, adopter, scheduler,
                                                             [this](const kx::SignedIn&) { ++signedInCalls; });
        changes = std::make_unique<QSignalSpy>(controller.get(), &kx::TvLoginController::changed);
    }

    void scriptCode(const QString& code, const QJsonValue& interval = 4, int delayMs = 0) {
        DevReply reply = DevReply::json(QJsonObject{{"code", code}, {"pollSecret", "secret-of-" + code}, {"pollIntervalSec", interval}});
        reply.delayMs = delayMs;
        service->script("POST", tvCtlCodePath, reply, 1);
    }
    void scriptPoll(const QString& code, DevReply reply, int times = 1) {
        service->script("GET", tvCtlPollPath(code), std::move(reply), times);
    }
    static DevReply pending() { return DevReply::json(QJsonObject{{"status", "pending"}}); }
    DevReply approved(int delayMs = 0) {
        QJsonObject answer = auth->issue().toJson();
        answer.insert("status", "approved");
        answer.insert("user", QJsonObject{{"id", "u-1001"}, {"name", "Lâm Phong"}});
        DevReply reply = DevReply::json(answer);
        reply.delayMs = delayMs;
        return reply;
    }

    const kx::TvLoginState& state() const { return controller->state(); }
    bool waitFor(TvLoginPhase phase) {
        return kxtest::runUntil([&] { return state().phase == phase; });
    }
    int sentTo(const QString& path) const { return int(service->requestsTo(path).size()); }

    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::shared_ptr<kx::TvCodeApi> api;
    std::shared_ptr<kx::TvSessionAdopter> adopter;
    std::unique_ptr<kx::TvLoginController> controller;
    std::unique_ptr<QSignalSpy> changes;
    int adoptions = 0;
    bool failAdoption = false;
    std::optional<kx::TokenPair> replaceTokensOnFailure;
    int signedInCalls = 0;
};

TEST_F(TvLoginControllerTest, TheFirstPollWaitsTheAnsweredInterval) {
    const struct {
        QJsonValue interval;
        std::chrono::milliseconds expected;
    } cases[] = {{0.5, 2s}, {45, 30s}, {"x", 4s}, {2.25, 2250ms}};
    for (const auto& c : cases) {
        scriptCode("ABCD-EFGH", c.interval);
        makeController();
        controller->start();
        controller->start();  // once only
        ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
        EXPECT_EQ(scheduler->nextDelay(), c.expected);
        EXPECT_EQ(scheduler->pending(), 2);  // the poll and the renewal
        EXPECT_EQ(state().code, "ABCD-EFGH");
        EXPECT_EQ(controller->remaining(), 600s);
        controller->dispose();
        EXPECT_EQ(scheduler->pending(), 0);
    }
    EXPECT_EQ(sentTo(tvCtlCodePath), 4);
    const devservice::DevRequest create = service->requestsTo(tvCtlCodePath).first();
    EXPECT_EQ(create.jsonBody(), (QJsonObject{{"deviceId", "tv-device-1"}, {"name", "Tiviphòng khách"}}));
    EXPECT_TRUE(create.header("authorization").isEmpty());
}

TEST_F(TvLoginControllerTest, FailedCodeRequestsRetryWithBackOff) {
    service->script("POST", tvCtlCodePath, DevReply::error(503, "INTERNAL", "Bận"), 6);
    makeController();
    controller->start();
    int asked = 1;
    for (const auto delay : {5s, 10s, 20s, 40s, 60s, 60s}) {
        ASSERT_TRUE(kxtest::runUntil([&] { return state().phase == TvLoginPhase::error && sentTo(tvCtlCodePath) == asked; }));
        EXPECT_EQ(state().error->statusCode(), 503);
        EXPECT_EQ(scheduler->nextDelay(), delay);
        if (asked < 6)
            scheduler->advance(delay);
        ++asked;
    }

    // Rate limits wait what the service says, within 5 s and 10 minutes.
    const struct {
        DevReply reply;
        std::optional<std::chrono::milliseconds> expected;
    } cases[] = {
        {DevReply::error(429, "RATE_LIMITED", "Chậm lại", {{"retryAfterSec", 2}}), 5s},
        {DevReply::error(429, "RATE_LIMITED", "Chậm lại", {{"retryAfterSec", 3600}}), 600s},
        {DevReply::error(400, "INVALID_INPUT", "Thiếu mã thiết bị."), std::nullopt},
        {DevReply::json(QJsonObject{{"code", "ABCD-EFG1"}, {"pollSecret", "s"}}), std::nullopt},
    };
    for (const auto& c : cases) {
        service->clearScripts();
        service->script("POST", tvCtlCodePath, c.reply, 1);
        const int before = sentTo(tvCtlCodePath);
        controller->retry();
        ASSERT_TRUE(kxtest::runUntil([&] { return state().phase == TvLoginPhase::error && sentTo(tvCtlCodePath) == before + 1; }));
        EXPECT_EQ(scheduler->nextDelay(), c.expected) << c.reply.body.toStdString();
    }
    EXPECT_EQ(state().error->message(), "Phản hồi mã TV không hợp lệ.");
}

TEST_F(TvLoginControllerTest, FailedPollsBackOffAndShowReconnecting) {
    scriptCode("ABCD-EFGH", 4);
    scriptPoll("ABCD-EFGH", DevReply::error(503, "INTERNAL", "Bận"), 5);
    scriptPoll("ABCD-EFGH", pending());
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    std::chrono::milliseconds wait = 4s;
    int polls = 0;
    for (const auto delay : {4s, 8s, 16s, 30s, 30s}) {
        scheduler->advance(wait);
        ++polls;
        ASSERT_TRUE(kxtest::runUntil([&] { return scheduler->nextDelay() == delay && sentTo(tvCtlPollPath("ABCD-EFGH")) == polls; }))
            << "poll " << polls;
        EXPECT_TRUE(state().reconnecting);
        EXPECT_EQ(state().phase, TvLoginPhase::waiting);
        EXPECT_EQ(state().code, "ABCD-EFGH");
        wait = delay;
    }
    const int published = int(changes->size());
    scheduler->advance(wait);
    ASSERT_TRUE(kxtest::runUntil([&] { return !state().reconnecting; }));
    EXPECT_EQ(changes->size(), published + 1);
    EXPECT_EQ(scheduler->nextDelay(), 4s);

    const devservice::DevRequest poll = service->requestsTo(tvCtlPollPath("ABCD-EFGH")).first();
    EXPECT_EQ(poll.header("x-poll-secret"), "secret-of-ABCD-EFGH");
    EXPECT_EQ(poll.header("x-app-version"), "0.1.0");
    EXPECT_TRUE(poll.header("authorization").isEmpty());
}

TEST_F(TvLoginControllerTest, UsedOrExpiredCodesAreRenewedWithTheirNotice) {
    scriptCode("ABCD-EFGH");
    scriptCode("WXYZ-2345");
    scriptCode("HJKM-NPQR");
    scriptPoll("ABCD-EFGH", DevReply::error(409, "CODE_USED", "Đã dùng"));
    scriptPoll("WXYZ-2345", DevReply::error(410, "CODE_EXPIRED", "Hết hạn"));
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return state().code == "WXYZ-2345"; }));
    EXPECT_EQ(state().phase, TvLoginPhase::waiting);
    EXPECT_EQ(state().notice, "Mã vừa rồi đã được dùng. TV đã đổi mã mới, hãy quét lại.");
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return state().code == "HJKM-NPQR"; }));
    EXPECT_EQ(state().notice, std::nullopt);

    // A locked account: the service's message as the notice.
    scriptCode("STUV-6789");
    scriptPoll("HJKM-NPQR", DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản đã bị khóa. Liên hệ hỗ trợ."));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return state().code == "STUV-6789"; }));
    EXPECT_EQ(state().notice, "Tài khoản đã bị khóa. Liên hệ hỗ trợ.");
}

TEST_F(TvLoginControllerTest, APollTimerDuringAPollInFlightSendsNothing) {
    scriptCode("ABCD-EFGH");
    scriptCode("WXYZ-2345");
    DevReply stalled = pending();
    stalled.cut = DevReply::Cut::stallBeforeAnswer;
    scriptPoll("ABCD-EFGH", stalled);
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo(tvCtlPollPath("ABCD-EFGH")) == 1; }));
    scheduler->advance(596s);  // the code runs out while its poll still hangs
    ASSERT_TRUE(kxtest::runUntil([&] { return state().code == "WXYZ-2345"; }));
    scheduler->advance(4s);
    kxtest::runFor(100);
    EXPECT_EQ(sentTo(tvCtlPollPath("WXYZ-2345")), 0);
    EXPECT_EQ(scheduler->nextDelay(), 4s);  // armed again with the usual interval
}

TEST_F(TvLoginControllerTest, DisposingDuringTheCodeRequestLeavesNothingBehind) {
    scriptCode("ABCD-EFGH", 4, 300);
    makeController();
    controller->start();
    ASSERT_EQ(changes->size(), 1);  // loading
    controller->dispose();
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo(tvCtlCodePath) == 1; }));
    kxtest::runFor(600);
    EXPECT_EQ(changes->size(), 1);
    EXPECT_EQ(scheduler->pending(), 0);
    EXPECT_EQ(state().phase, TvLoginPhase::loading);
    controller->retry();
    EXPECT_EQ(sentTo(tvCtlCodePath), 1);
}

TEST_F(TvLoginControllerTest, AnApprovalAfterARenewalStillSignsIn) {
    scriptCode("ABCD-EFGH");
    scriptCode("WXYZ-2345", 4, 400);
    scriptPoll("ABCD-EFGH", approved(200));
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo(tvCtlPollPath("ABCD-EFGH")) == 1; }));
    controller->retry();  // renewed while the approval is on its way
    ASSERT_TRUE(waitFor(TvLoginPhase::done));
    EXPECT_EQ(adoptions, 1);
    EXPECT_EQ(signedInCalls, 1);
    EXPECT_EQ(scheduler->pending(), 0);
    EXPECT_TRUE(await(tokens->load()).has_value());
    kxtest::runFor(600);  // the renewal's late answer changes nothing
    EXPECT_EQ(state().phase, TvLoginPhase::done);
}

TEST_F(TvLoginControllerTest, AnApprovalAfterDisposalIsAdoptedSilently) {
    scriptCode("ABCD-EFGH");
    scriptPoll("ABCD-EFGH", approved(300));
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo(tvCtlPollPath("ABCD-EFGH")) == 1; }));
    const int published = int(changes->size());
    controller->dispose();
    ASSERT_TRUE(kxtest::runUntil([&] { return adoptions == 1 && state().phase == TvLoginPhase::done; }));
    EXPECT_EQ(signedInCalls, 0);
    EXPECT_EQ(changes->size(), published);
    EXPECT_TRUE(await(tokens->load()).has_value());
}

TEST_F(TvLoginControllerTest, AnApprovalIsAdoptedEvenWhenTheControllerIsGone) {
    scriptCode("ABCD-EFGH");
    scriptPoll("ABCD-EFGH", approved(300));
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo(tvCtlPollPath("ABCD-EFGH")) == 1; }));
    controller->dispose();
    controller.reset();
    ASSERT_TRUE(kxtest::runUntil([&] { return adoptions == 1; }));
    EXPECT_TRUE(await(tokens->load()).has_value());
}

TEST_F(TvLoginControllerTest, AFailedAdoptionClearsOnlyItsOwnTokensAndRenewsTheCode) {
    failAdoption = true;
    scriptCode("ABCD-EFGH");
    scriptCode("WXYZ-2345");
    scriptPoll("ABCD-EFGH", approved());
    makeController();
    controller->start();
    ASSERT_TRUE(waitFor(TvLoginPhase::waiting));
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return state().code == "WXYZ-2345" && state().phase == TvLoginPhase::waiting; }));
    EXPECT_EQ(state().notice, "Chưa đăng nhập được trên TV. TV đã đổi mã mới, hãy thử lại.");
    EXPECT_EQ(await(tokens->load()), std::nullopt);
    EXPECT_EQ(signedInCalls, 0);

    // Tokens of another session stored meanwhile stay.
    const kx::TokenPair other = *kx::TokenPair::fromApi(auth->issue().toJson());
    replaceTokensOnFailure = other;
    kx::TvSessionAdopter direct(tokens, [this](kx::AuthSession session) { return adopt(session); });
    QJsonObject answer = auth->issue().toJson();
    EXPECT_THROW(await(direct(answer)), kx::ApiException);
    EXPECT_EQ(await(tokens->load())->accessToken, other.accessToken);

    // An answer without a token pair fails before anything is stored.
    replaceTokensOnFailure.reset();
    await(tokens->clear());
    const int before = adoptions;
    EXPECT_THROW(await(direct(QJsonObject{{"status", "approved"}})), kx::ApiException);
    EXPECT_EQ(adoptions, before);
    EXPECT_EQ(await(tokens->load()), std::nullopt);
}

}  // namespace

// Starting, heartbeats, progress reports and the end of a playback session.
#include "session_fixture.h"

using namespace kxtest;
using kx::PlayerState;
using kx::PlayerStateChanged;
using kx::PlayerPosition;

namespace {

struct StartPointCase {
    const char* name;
    double resumeSec;
    bool skipIntro;
    qint64 expected;
};

class PlaybackSessionStartPoint : public PlaybackSessionTest, public ::testing::WithParamInterface<StartPointCase> {};

}  // namespace

TEST_P(PlaybackSessionStartPoint, OpensAtTheResumePointOrTheIntroEnd) {
    options.target.skipIntroSec = 85;
    options.target.skipIntro = GetParam().skipIntro;
    GrantShape shape;
    shape.resumeSec = GetParam().resumeSec;
    kx::PlayStartResult result = startPlaying(shape);
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    ASSERT_EQ(engine->opened.size(), 1);
    EXPECT_EQ(engine->opened[0].resumeSec, GetParam().expected);
    EXPECT_EQ(engine->opened[0].headers.value("User-Agent"), "KORVANTA/test");
    EXPECT_EQ(engine->opened[0].bitrateKbps, 4000);
    EXPECT_TRUE(session->isActive());

    const QJsonObject body = to(sessionPlayPath).first().jsonBody();
    EXPECT_EQ(body.value("episodeId").toString(), "e1");
    EXPECT_TRUE(body.value("caps").isObject());
    EXPECT_FALSE(body.contains("sourceId"));
    EXPECT_FALSE(body.contains("prefer"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaybackSessionStartPoint,
                         ::testing::Values(StartPointCase{"BeforeIntroEndSkips", 20, true, 85},
                                           StartPointCase{"SkipOff", 20, false, 20},
                                           StartPointCase{"PastIntro", 300, true, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackSessionTest, HeartbeatsComeEveryGrantIntervalThirtySecondsWithoutOne) {
    for (std::optional<qint64> interval : {std::optional<qint64>(), std::optional<qint64>(10)}) {
        service->clearLog();
        GrantShape shape;
        shape.heartbeatSec = interval;
        startPlaying(shape);
        const qint64 every = interval.value_or(30) * 1000;
        tick(every - 1);
        EXPECT_EQ(to(sessionBeatPath).size(), 0);
        tick(1);
        ASSERT_TRUE(waitFor(sessionBeatPath, 1));
        tick(every);
        ASSERT_TRUE(waitFor(sessionBeatPath, 2));
        EXPECT_EQ(playedSecs(), (QList<qint64>{0, 0}));
        await(session->dispose());
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, UnreportedPlayingTimeGoesOutAtMostFortyFiveSecondsABeat) {
    for (bool firstFails : {false, true}) {
        service->clearLog();
        GrantShape shape;
        shape.heartbeatSec = 100;
        startPlaying(shape);
        if (firstFails)
            scriptFirst("POST", sessionBeatPath, devservice::DevReply::error(500, "SERVER", "Lỗi"));
        send(PlayerStateChanged{PlayerState::playing});
        clock->jump(100000);
        send(PlayerStateChanged{PlayerState::paused});  // 100 s played, none reported
        tick(0);
        ASSERT_TRUE(waitFor(sessionBeatPath, 1));
        for (int beat = 2; beat <= 4; ++beat) {
            tick(100000);
            ASSERT_TRUE(waitFor(sessionBeatPath, beat));
        }
        // A beat the service refused gives its seconds back to the next one.
        const QList<qint64> expected = firstFails ? QList<qint64>{45, 45, 45, 10} : QList<qint64>{45, 45, 10, 0};
        EXPECT_EQ(playedSecs(), expected) << "first fails: " << firstFails;
        await(session->dispose());
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, ProgressGoesOutEveryFifteenSecondsWhilePlayingAndOnEveryPause) {
    startPlaying();
    send(PlayerPosition{100, 1300});
    send(PlayerStateChanged{PlayerState::playing});
    tick(15000);
    ASSERT_TRUE(waitFor(sessionProgressPath, 1));
    // Same position: the timer's report is left out.
    tick(15000);
    runFor(100);
    EXPECT_EQ(to(sessionProgressPath).size(), 1);
    send(PlayerPosition{130, 1300});
    tick(15000);
    ASSERT_TRUE(waitFor(sessionProgressPath, 2));

    // Two pauses at one position each send a report.
    send(PlayerStateChanged{PlayerState::paused});
    send(PlayerStateChanged{PlayerState::playing});
    send(PlayerStateChanged{PlayerState::paused});
    ASSERT_TRUE(waitFor(sessionProgressPath, 4));
    const QList<devservice::DevRequest> reports = to(sessionProgressPath);
    for (const devservice::DevRequest& report : reports)
        EXPECT_EQ(report.jsonBody().value("durationSec").toInteger(), 1300);
    EXPECT_EQ(reports[0].jsonBody().value("positionSec").toInteger(), 100);
    EXPECT_EQ(reports[3].jsonBody().value("positionSec").toInteger(), 130);
    EXPECT_EQ(reports[3].jsonBody().value("episodeId").toString(), "e1");

    // Paused: the timer no longer reports.
    send(PlayerPosition{140, 1300});
    tick(30000);
    runFor(100);
    EXPECT_EQ(to(sessionProgressPath).size(), 4);
}

TEST_F(PlaybackSessionTest, NoProgressIsSentAtPositionZeroWithoutAnyDuration) {
    GrantShape shape;
    shape.durationSec = 0;
    startPlaying(shape);
    send(PlayerStateChanged{PlayerState::paused});
    await(session->close());
    EXPECT_EQ(to(sessionProgressPath).size(), 0);
    EXPECT_EQ(to(sessionStatsPath).size(), 1);
}

TEST_F(PlaybackSessionTest, CloseSendsProgressThenTheStopThenTheStatisticsAndEndsClosed) {
    options.networkName = [] { return std::optional<QString>(QStringLiteral("wifi")); };
    startPlaying();
    send(PlayerStateChanged{PlayerState::playing});
    send(kx::PlayerStats{.bitrateKbps = 3000, .stallCount = 2, .waitMs = 1500});
    send(kx::PlayerStats{.bitrateKbps = 5000, .stallCount = 3, .waitMs = 2500});
    clock->jump(61500);
    service->clearLog();
    transport->sent.clear();
    await(session->close(321.7));

    EXPECT_EQ(service->requestLog().size(), 3);
    EXPECT_EQ(transport->sent, (QStringList{"PUT " + sessionProgressPath, "POST " + sessionBeatPath, "POST " + sessionStatsPath}));
    EXPECT_EQ(to(sessionProgressPath)[0].jsonBody().value("positionSec").toInteger(), 321);
    EXPECT_EQ(to(sessionBeatPath)[0].jsonBody(), (QJsonObject{{"stop", true}}));
    const QJsonObject stats = to(sessionStatsPath)[0].jsonBody();
    EXPECT_EQ(stats, (QJsonObject{{"episodeId", "e1"},
                                  {"sourceId", "s1"},
                                  {"deviceType", "desktop"},
                                  {"avgMbps", 4.0},
                                  {"stallCount", 3},
                                  {"waitMs", 2500},
                                  {"watchedSec", 61},
                                  {"network", "wifi"}}));
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
    EXPECT_FALSE(session->isActive());
    EXPECT_EQ(clock->liveTimers(), 0);
    EXPECT_FALSE(engine->calls.contains("stop"));

    // One end: a second close sends nothing more.
    await(session->close());
    EXPECT_EQ(service->requestLog().size(), 3);
    EXPECT_THROW(await(session->start()), kx::PlaybackSessionStateError);
}

TEST_F(PlaybackSessionTest, StatisticsAreHeldToTheServiceRanges) {
    struct Case {
        std::optional<QString> network;
        QString sent;
    };
    const QList<Case> cases = {{QStringLiteral("vpn"), "other"}, {std::nullopt, "other"},
                               {QStringLiteral("cellular"), "cellular"}, {QStringLiteral("ethernet"), "ethernet"}};
    for (const Case& current : cases) {
        service->clearLog();
        options.networkName = [current] { return current.network; };
        startPlaying();
        send(PlayerStateChanged{PlayerState::playing});
        send(kx::PlayerStats{.bitrateKbps = 12000000, .stallCount = 5000, .waitMs = 100000000});
        clock->jump(2 * 86400 * 1000);
        await(session->close());
        const QJsonObject stats = to(sessionStatsPath).value(0).jsonBody();
        EXPECT_EQ(stats.value("network").toString(), current.sent);
        EXPECT_EQ(stats.value("watchedSec").toInteger(), 86400);
        EXPECT_EQ(stats.value("avgMbps").toDouble(), 10000);
        EXPECT_EQ(stats.value("stallCount").toInteger(), 1000);
        EXPECT_EQ(stats.value("waitMs").toInteger(), 86400000);
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, AHeartbeatAnsweredNotOkStopsThePlayerAsTakenOver) {
    startPlaying();
    scriptFirst("POST", sessionBeatPath, devservice::DevReply::json(QJsonObject{{"ok", false}}));
    tick(30000);
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::takenOver);
    EXPECT_EQ(engine->stopMessages, QStringList{kx::playbackTakenOverMessage});
    ASSERT_TRUE(waitFor(sessionStatsPath, 1));
    EXPECT_EQ(clock->liveTimers(), 0);
}

TEST_F(PlaybackSessionTest, ThePlayerClosingEndsTheSessionAtItsPosition) {
    startPlaying();
    send(kx::PlayerClosed{512.4, 1400});
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
    ASSERT_TRUE(waitFor(sessionProgressPath, 1));
    EXPECT_EQ(to(sessionProgressPath)[0].jsonBody().value("positionSec").toInteger(), 512);
    EXPECT_EQ(to(sessionProgressPath)[0].jsonBody().value("durationSec").toInteger(), 1400);
    EXPECT_TRUE(engine->stopMessages.isEmpty());
}

// Link renewal, mirror and source switches, take-over, declining at the start and closing
// while the grant is on its way.
#include "core/player/mirror_switcher.h"
#include "session_fixture.h"

using namespace kxtest;

namespace {

kx::PlayerError sessionLinkExpiredError() {
    return kx::PlayerError{kx::playererrors::linkExpired, QStringLiteral("Hết hạn"), true, false};
}

}  // namespace

TEST_F(PlaybackSessionTest, ASignedLinkIsRenewedAtTheBeatTwoMinutesBeforeItExpires) {
    struct Case {
        bool isSigned;
        qint64 expiresInSec;
        bool renews;
    };
    for (const Case& current : {Case{true, 119 + 30, true}, Case{true, 121 + 30, false}, Case{false, 60, false}}) {
        service->clearLog();
        GrantShape shape;
        shape.isSigned = current.isSigned;
        shape.expiresInSec = current.expiresInSec;  // seen from the first beat, 30 s on
        shape.mirrorIds = {"m1", "m2"};
        shape.urlMirror = "m2";
        options.mirrorSwitcher = std::make_shared<NextMirrorSwitcher>();
        startPlaying(shape);
        ASSERT_EQ(session->activeMirror()->id, "m2");
        service->clearScripts();
        SetUpScripts();
        GrantShape renewed = shape;
        renewed.urlMirror = "m1";  // the service hands out its own choice
        renewed.expiresInSec = 3600;
        scriptGrant(renewed);
        send(kx::PlayerPosition{77, 1200});
        tick(30000);
        ASSERT_TRUE(waitFor(sessionBeatPath, 1));
        runFor(200);
        if (current.renews) {
            ASSERT_EQ(to(sessionPlayPath).size(), 2);
            const QJsonObject body = to(sessionPlayPath)[1].jsonBody();
            EXPECT_EQ(body.value("sourceId").toString(), "s1");
            EXPECT_EQ(body.value("prefer").toString(), "m2");
            ASSERT_EQ(engine->replaced.size(), 1);
            // Kept on the mirror that plays now.
            EXPECT_EQ(engine->replaced[0].first, mirrorBase("m2") + "/hls/s1/master.m3u8?exp=1&sig=a");
            EXPECT_EQ(engine->replaced[0].second, 77);
        } else {
            EXPECT_EQ(to(sessionPlayPath).size(), 1);
            EXPECT_TRUE(engine->replaced.isEmpty());
        }
        await(session->dispose());
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, ARenewalThatFailsOnTheNetworkIsTriedAgainAtTheNextBeat) {
    startPlaying();
    scriptFirst("POST", sessionPlayPath, devservice::DevReply::error(429, "RATE_LIMITED", "Chậm lại"));
    send(sessionLinkExpiredError());
    ASSERT_TRUE(waitFor(sessionPlayPath, 2));
    runFor(100);
    EXPECT_TRUE(engine->replaced.isEmpty());
    EXPECT_TRUE(session->isActive());
    tick(30000);
    ASSERT_TRUE(waitFor(sessionPlayPath, 3));
    ASSERT_TRUE(runUntil([&] { return engine->replaced.size() == 1; }));
    tick(30000);
    ASSERT_TRUE(waitFor(sessionBeatPath, 2));
    runFor(100);
    EXPECT_EQ(to(sessionPlayPath).size(), 3);
}

TEST_F(PlaybackSessionTest, ARenewalRefusedOtherwiseEndsTheSessionAsFailed) {
    startPlaying();
    scriptFirst("POST", sessionPlayPath, devservice::DevReply::error(404, "NOT_FOUND", "Không có tập này"));
    EXPECT_FALSE(await(session->refreshLink()));
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::failed);
    EXPECT_EQ(engine->stopMessages, QStringList{"Không có tập này"});
}

TEST_F(PlaybackSessionTest, TheFourthExpiredLinkWithinTwoMinutesEndsTheSession) {
    for (bool lastLate : {false, true}) {
        service->clearLog();
        startPlaying();
        for (int error = 1; error <= 3; ++error) {
            send(sessionLinkExpiredError());
            ASSERT_TRUE(waitFor(sessionPlayPath, 1 + error));
            ASSERT_TRUE(runUntil([&] { return engine->replaced.size() == error; }));
            clock->jump(error == 1 && lastLate ? 1000 : 1000);
        }
        // The first error was at 0; now is 3 s, or 121 s when late.
        if (lastLate)
            clock->jump(118000);
        send(sessionLinkExpiredError());
        if (lastLate) {
            ASSERT_TRUE(waitFor(sessionPlayPath, 5));
            ASSERT_TRUE(runUntil([&] { return engine->replaced.size() == 4; }));
            EXPECT_TRUE(session->isActive());
        } else {
            EXPECT_EQ(await(session->ended()), kx::SessionEndReason::failed);
            EXPECT_EQ(engine->stopMessages, QStringList{kx::playbackLinksFailedMessage});
            EXPECT_EQ(to(sessionPlayPath).size(), 4);
        }
        await(session->dispose());
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, ConcurrentRenewalsShareOneRequest) {
    startPlaying();
    service->clearScripts();
    SetUpScripts();
    scriptGrant({}, -1, 300);
    bool first = false;
    bool second = false;
    kx::spawn(session->refreshLink(), [&](bool renewed) { first = renewed; }, [](std::exception_ptr) {});
    kx::spawn(session->refreshLink(), [&](bool renewed) { second = renewed; }, [](std::exception_ptr) {});
    ASSERT_TRUE(runUntil([&] { return first && second; }));
    EXPECT_EQ(to(sessionPlayPath).size(), 2);
    EXPECT_EQ(engine->replaced.size(), 1);
    EXPECT_TRUE(await(session->refreshLink()));
    EXPECT_EQ(to(sessionPlayPath).size(), 3);
}

namespace {

struct FullServerCase {
    const char* name;
    QStringList mirrors;
    QString playing;                // the mirror the grant's url is on
    std::optional<QString> prefer;  // remembered for this network
    std::optional<QString> switchesTo;
};

class PlaybackSessionFullServer : public PlaybackSessionTest, public ::testing::WithParamInterface<FullServerCase> {};

}  // namespace

TEST_P(PlaybackSessionFullServer, AFullServerSwitchesMirrorsOnlyPerTheRule) {
    const FullServerCase& current = GetParam();
    auto switcher = std::make_shared<NextMirrorSwitcher>();
    options.mirrorSwitcher = switcher;
    if (current.prefer) {
        const QString prefer = *current.prefer;
        options.preferMirror = [prefer]() -> QCoro::Task<std::optional<QString>> { co_return prefer; };
    }
    QList<std::pair<QString, kx::MirrorSwitchReason>> switched;
    options.onMirrorSwitched = [&switched](const kx::PlayMirror& mirror, kx::MirrorSwitchReason reason) {
        switched.append({mirror.id, reason});
    };
    GrantShape shape;
    shape.mirrorIds = current.mirrors;
    shape.urlMirror = current.playing;
    startPlaying(shape);
    ASSERT_EQ(session->activeMirror()->id, current.playing);
    EXPECT_EQ(to(sessionPlayPath)[0].jsonBody().value("prefer").toString(), current.prefer.value_or(QString()));

    // Two at once: the second comes while the first switch runs.
    engine->openDelayMs = 50;
    send(kx::PlayerError{"HTTP_503", "Đầy", false, false});
    send(kx::PlayerError{"HTTP_503", "Đầy", false, false});
    runFor(100);
    if (current.switchesTo) {
        ASSERT_EQ(switched.size(), 1);
        EXPECT_EQ(switched[0].first, *current.switchesTo);
        EXPECT_EQ(switched[0].second, kx::MirrorSwitchReason::full);
        ASSERT_EQ(engine->opened.size(), 2);
        EXPECT_TRUE(engine->opened[1].url.startsWith(mirrorBase(*current.switchesTo) + "/"));
        EXPECT_EQ(engine->opened[1].mirrors.first().id, *current.switchesTo);
        EXPECT_EQ(session->activeMirror()->id, *current.switchesTo);
    } else {
        EXPECT_TRUE(switched.isEmpty());
        EXPECT_EQ(engine->opened.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackSessionFullServer,
    ::testing::Values(FullServerCase{"SecondMirror", {"a", "b", "c"}, "b", std::nullopt, QStringLiteral("c")},
                      FullServerCase{"Oracle", {"a", "oracle"}, "oracle", std::nullopt, std::nullopt},
                      FullServerCase{"FirstMirrorNotAskedFor", {"a", "b"}, "a", std::nullopt, std::nullopt},
                      FullServerCase{"FirstMirrorAskedFor", {"a", "b"}, "a", QStringLiteral("a"),
                                     QStringLiteral("b")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackSessionTest, AnotherSourceReplacesTheAddressOrReopensPerKindAndSubtitles) {
    startPlaying();
    send(kx::PlayerPosition{40, 1200});
    GrantShape other;
    other.sourceId = "s2";
    service->clearScripts();
    SetUpScripts();
    scriptGrant(other, 1);
    kx::PlayStartResult result = await(session->switchSource("s2"));
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    EXPECT_EQ(to(sessionPlayPath).last().jsonBody().value("sourceId").toString(), "s2");
    ASSERT_EQ(engine->replaced.size(), 1);
    EXPECT_EQ(engine->replaced[0].second, 40);
    EXPECT_EQ(engine->opened.size(), 1);

    // Another subtitle: the engine opens the new request.
    QJsonObject withSubtitle = grantJson(other);
    withSubtitle.insert("subtitleUrl", mirrorBase("main") + "/sub/s3.vtt");
    service->script("POST", sessionPlayPath, devservice::DevReply::json(withSubtitle), 1);
    await(session->switchSource("s3"));
    ASSERT_EQ(engine->opened.size(), 2);
    EXPECT_EQ(engine->opened[1].resumeSec, 40);

    service->script("POST", sessionPlayPath, devservice::DevReply::error(400, "BAD_SOURCE", "Không có bản này"), 1);
    result = await(session->switchSource("s9"));
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartFailed>(result));
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(session->grant()->subtitleUrl, mirrorBase("main") + "/sub/s3.vtt");
}

TEST_F(PlaybackSessionTest, TakeOverRetriesWithoutTheDeviceOnceThenStarts) {
    struct Case {
        QStringList answers;  // error codes of the take-over calls, in order
        int calls;
        bool starts;
    };
    const QList<Case> cases = {{{"DEVICE_NOT_FOUND"}, 2, true},
                               {{"DEVICE_NOT_FOUND", "DEVICE_NOT_FOUND"}, 2, false},
                               {{"SAME_DEVICE"}, 1, true}};
    for (const Case& current : cases) {
        service->clearLog();
        for (const QString& code : current.answers)
            service->script("POST", sessionTakeOverPath, devservice::DevReply::error(404, code, "Không thấy"), 1);
        service->script("POST", sessionTakeOverPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", sessionPlayPath,
                        devservice::DevReply::error(409, "TOO_MANY_STREAMS", "Đang xem nơi khác",
                                                    {{"otherDevice", QJsonObject{{"id", "row-9"}, {"name", "TV"}}}}),
                        1);
        scriptGrant({});
        make();
        kx::PlayStartResult refused = await(session->start({}, kx::SourceKind::hls));
        ASSERT_TRUE(std::holds_alternative<kx::PlayStartTooManyStreams>(refused));
        const kx::OtherDevice other = std::get<kx::PlayStartTooManyStreams>(refused).otherDevice;
        kx::PlayStartResult result = await(session->takeOverAndPlay(other));

        const QList<devservice::DevRequest> calls = to(sessionTakeOverPath);
        ASSERT_EQ(calls.size(), current.calls);
        EXPECT_EQ(calls[0].jsonBody(), (QJsonObject{{"deviceRowId", "row-9"}, {"episodeId", "e1"}}));
        if (calls.size() > 1)
            EXPECT_EQ(calls[1].jsonBody(), (QJsonObject{{"episodeId", "e1"}}));
        if (current.starts) {
            ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
            EXPECT_EQ(to(sessionPlayPath).last().jsonBody().value("preferKind").toString(), "hls");
            EXPECT_EQ(engine->opened.size(), 1);
        } else {
            ASSERT_TRUE(std::holds_alternative<kx::PlayStartFailed>(result));
            EXPECT_EQ(std::get<kx::PlayStartFailed>(result).code, "DEVICE_NOT_FOUND");
            EXPECT_EQ(to(sessionPlayPath).size(), 1);
        }
        await(session->dispose());
        session.reset();
        service->clearScripts();
        SetUp();
    }
}

TEST_F(PlaybackSessionTest, DecliningAtTheVettingSendsOnlyTheStop) {
    scriptGrant({});
    make();
    service->clearLog();
    kx::PlayStartResult result = await(session->start([](kx::PlayGrant) -> QCoro::Task<std::optional<kx::PlayGrant>> {
        co_return std::nullopt;
    }));
    EXPECT_TRUE(std::holds_alternative<kx::PlayStartCancelled>(result));
    runFor(100);
    ASSERT_EQ(service->requestLog().size(), 2);
    EXPECT_EQ(service->requestLog()[1].path, sessionBeatPath);
    EXPECT_EQ(service->requestLog()[1].jsonBody(), (QJsonObject{{"stop", true}}));
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
    EXPECT_TRUE(engine->calls.isEmpty());
    EXPECT_EQ(clock->liveTimers(), 0);
}

TEST_F(PlaybackSessionTest, ClosingWhileTheGrantIsOnItsWayOpensNothingAndSendsNothingMore) {
    scriptGrant({}, -1, 2000);
    make();
    bool started = false;
    kx::spawn(session->start(), [&](kx::PlayStartResult) { started = true; }, [&](std::exception_ptr) {
        started = true;
    });
    ASSERT_TRUE(waitFor(sessionPlayPath, 1));
    await(session->close());
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
    ASSERT_TRUE(runUntil([&] { return started; }));
    engine->send(kx::PlayerStateChanged{kx::PlayerState::playing});
    tick(120000);
    runFor(200);
    EXPECT_TRUE(engine->calls.isEmpty());
    EXPECT_EQ(service->requestLog().size(), 1);
    EXPECT_EQ(clock->liveTimers(), 0);
    EXPECT_FALSE(session->isActive());
}

TEST_F(PlaybackSessionTest, TakeOverEventsStopOnlyTheStoppedDevice) {
    using kx::PlaybackSession;
    const std::optional<QString> none;
    EXPECT_TRUE(PlaybackSession::shouldStopForTakeOver(none, QString("b"), QString("a")));
    EXPECT_FALSE(PlaybackSession::shouldStopForTakeOver(none, QString("a"), QString("a")));
    EXPECT_FALSE(PlaybackSession::shouldStopForTakeOver(none, none, none));
    EXPECT_FALSE(PlaybackSession::shouldStopForTakeOver(QString("a"), QString("b"), none));
    EXPECT_TRUE(PlaybackSession::shouldStopForTakeOver(QString("a"), QString("b"), QString("a")));
    EXPECT_FALSE(PlaybackSession::shouldStopForTakeOver(QString("c"), QString("b"), QString("a")));

    startPlaying();
    EXPECT_FALSE(session->onPlayTakenOver(QString("c"), QString("b"), QString("a")));
    EXPECT_TRUE(session->onPlayTakenOver(QString("a"), QString("b"), QString("a")));
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::takenOver);
    EXPECT_EQ(engine->stopMessages, QStringList{kx::playbackTakenOverMessage});
    EXPECT_FALSE(session->onPlayTakenOver(QString("a"), QString("b"), QString("a")));
}

TEST_F(PlaybackSessionTest, ARenewalTheEngineRefusesAtABeatLeavesTheSessionBeating) {
    GrantShape shape;
    shape.isSigned = true;
    shape.expiresInSec = 60;
    startPlaying(shape);
    engine->refuseReplace = true;
    tick(30000);
    ASSERT_TRUE(runUntil([&] { return engine->replaced.size() == 1; }));
    runFor(100);
    EXPECT_TRUE(session->isActive());
    tick(30000);
    ASSERT_TRUE(waitFor(sessionBeatPath, 2));
    await(session->close());
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
}

namespace {

// The app's own switcher behind the session: a stall sample at a time, in a given state.
struct StallCase {
    const char* name;
    std::optional<kx::PlayerState> state;  // none: still opening
    qint64 stallCount;
    qint64 waitMs;
    qint64 afterMs;  // time since opening when the sample arrives
    bool switches;
};

class PlaybackSessionStalls : public PlaybackSessionTest, public ::testing::WithParamInterface<StallCase> {};

}  // namespace

TEST_P(PlaybackSessionStalls, TheAppSwitcherLeavesAStallingMirrorOncePerGap) {
    const StallCase& current = GetParam();
    auto shared = std::make_shared<kx::MirrorSwitcher>();
    options.mirrorSwitcher = std::make_shared<kx::StandardSessionMirrorSwitcher>(shared);
    QList<std::pair<QString, kx::MirrorSwitchReason>> switched;
    options.onMirrorSwitched = [&switched](const kx::PlayMirror& mirror, kx::MirrorSwitchReason reason) {
        switched.append({mirror.id, reason});
    };
    GrantShape shape;
    shape.mirrorIds = {"a", "b", "c"};
    startPlaying(shape);
    ASSERT_EQ(session->activeMirror()->id, "a");

    if (current.state)
        send(kx::PlayerStateChanged{*current.state});
    send(kx::PlayerStats{.stallCount = 0, .waitMs = 0});
    clock->jump(current.afterMs);
    send(kx::PlayerStats{.stallCount = current.stallCount, .waitMs = current.waitMs});
    runFor(50);
    if (!current.switches) {
        EXPECT_TRUE(switched.isEmpty());
        EXPECT_EQ(engine->opened.size(), 1);
        EXPECT_EQ(session->activeMirror()->id, "a");
        return;
    }
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched[0].first, "b");
    EXPECT_EQ(kx::mirrorSwitchReasonText(switched[0].second), "MirrorSwitchReason.auto");
    ASSERT_EQ(engine->opened.size(), 2);
    EXPECT_TRUE(engine->opened[1].url.startsWith(mirrorBase("b") + "/"));
    EXPECT_EQ(shared->current()->id, "b");

    // The stall window starts over on the new mirror and the gap after a switch holds.
    send(kx::PlayerStateChanged{kx::PlayerState::buffering});
    send(kx::PlayerStats{.stallCount = 0, .waitMs = 0});
    clock->jump(1000);
    send(kx::PlayerStats{.stallCount = 5, .waitMs = 0});
    runFor(50);
    EXPECT_EQ(switched.size(), 1);
    clock->jump(kx::MirrorSwitcher::switchGapMs);
    send(kx::PlayerStats{.stallCount = 8, .waitMs = 0});
    runFor(50);
    ASSERT_EQ(switched.size(), 2);
    EXPECT_EQ(switched[1].first, "c");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackSessionStalls,
    ::testing::Values(StallCase{"ThreeStalls", kx::PlayerState::playing, 3, 0, 1000, true},
                      StallCase{"TwoStalls", kx::PlayerState::playing, 2, 0, 1000, false},
                      StallCase{"LongWait", kx::PlayerState::buffering, 0, 15000, 15000, true},
                      StallCase{"ShortWait", kx::PlayerState::buffering, 0, 14000, 14000, false},
                      StallCase{"StallsWhilePaused", kx::PlayerState::paused, 3, 0, 1000, false},
                      StallCase{"LongOpening", std::nullopt, 0, 0, 15000, true},
                      StallCase{"ShortOpening", std::nullopt, 0, 0, 14000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackSessionTest, AFullMirrorIsLeftAndStaysBlockedForTheNextEpisode) {
    auto shared = std::make_shared<kx::MirrorSwitcher>();
    options.mirrorSwitcher = std::make_shared<kx::StandardSessionMirrorSwitcher>(shared);
    QList<std::pair<QString, kx::MirrorSwitchReason>> switched;
    options.onMirrorSwitched = [&switched](const kx::PlayMirror& mirror, kx::MirrorSwitchReason reason) {
        switched.append({mirror.id, reason});
    };
    GrantShape shape;
    shape.mirrorIds = {"a", "b", "c"};
    shape.urlMirror = "b";
    startPlaying(shape);
    ASSERT_EQ(session->activeMirror()->id, "b");

    send(kx::PlayerError{"HTTP_503", "Đầy", false, false});
    runFor(50);
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched[0].first, "a");
    EXPECT_EQ(switched[0].second, kx::MirrorSwitchReason::full);
    EXPECT_TRUE(engine->opened.last().url.startsWith(mirrorBase("a") + "/"));
    await(session->close());

    // The next episode's grant leads with the full mirror: it starts on the first free one.
    GrantShape next;
    next.mirrorIds = {"b", "c", "a"};
    next.urlMirror = "b";
    clock->jump(60000);
    service->clearScripts();
    SetUpScripts();
    startPlaying(next);
    EXPECT_EQ(session->activeMirror()->id, "c");
    EXPECT_TRUE(engine->opened.last().url.startsWith(mirrorBase("c") + "/"));
    // Once the block has run out, the service's choice stands again.
    await(session->close());
    clock->jump(kx::MirrorSwitcher::fullBlockMs);
    startPlaying(next);
    EXPECT_EQ(session->activeMirror()->id, "b");
    EXPECT_EQ(switched.size(), 1);
}

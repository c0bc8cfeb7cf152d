// A playback session driving the libmpv engine (no video or audio output) against the
// stand-in service's signed media, on the system clock. Needs the media of
// scripts/make-media in KORVANTA_TEST_MEDIA_DIR; skipped without it.
#include "core/player/mpv_player_engine.h"
#include "devservice/media_routes.h"
#include "session_fixture.h"
#include "test_media.h"

#include <QFileInfo>

using namespace kxtest;

TEST_F(PlaybackSessionTest, PlaysOnTheLibmpvEngineBeatingEverySecondThenEndsInOrder) {
    const QString mediaDir = kxtest::testMediaDir();
    if (mediaDir.isEmpty())
        GTEST_SKIP() << kxtest::noTestMedia;
    devservice::DevMedia media(*service, mediaDir);

    kx::MpvPlayerEngineOptions engineOptions;
    engineOptions.tlsCaFile = testTls().caPath;
    engineOptions.nullAudio = true;
    kx::MpvPlayerEngine mpv(std::move(engineOptions));
    QList<kx::PlayerState> states;
    double furthestSec = 0;
    QObject::connect(&mpv, &kx::PlayerEngine::events, [&states, &furthestSec](const kx::PlayerEvent& event) {
        if (const auto* changed = std::get_if<kx::PlayerStateChanged>(&event))
            states.append(changed->state);
        else if (const auto* position = std::get_if<kx::PlayerPosition>(&event))
            furthestSec = std::max(furthestSec, position->positionSec);
    });
    options.engine = &mpv;
    options.clock = std::make_shared<kx::SystemSessionClock>();

    QJsonObject grant = grantJson({});
    grant.insert("url", media.hlsUrl(QStringLiteral("s1")));
    grant.insert("heartbeatSec", 1);
    grant.insert("signed", true);
    service->script("POST", sessionPlayPath, devservice::DevReply::json(grant));
    make();
    kx::PlayStartResult result = await(session->start(), 20000);
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));

    ASSERT_TRUE(runUntil([&] { return states.contains(kx::PlayerState::playing); }, 15000));
    ASSERT_TRUE(waitFor(sessionBeatPath, 3, 10000));
    // A loaded machine can keep the engine buffering through the beats: the watched time
    // counts only the playing, so wait until the picture has really moved on.
    ASSERT_TRUE(runUntil([&] { return furthestSec >= 2.0; }, 20000)) << furthestSec;
    service->clearLog();
    transport->sent.clear();
    await(session->close(), 10000);

    EXPECT_EQ(transport->sent, (QStringList{"PUT " + sessionProgressPath, "POST " + sessionBeatPath, "POST " + sessionStatsPath}));
    EXPECT_GE(to(sessionStatsPath).value(0).jsonBody().value("watchedSec").toInteger(), 1);
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
    session.reset();
    await(mpv.dispose());
}

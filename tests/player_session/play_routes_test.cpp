// A playback session against the stand-in's own playback routes over its sample catalogue.
#include "devservice/catalog_routes.h"
#include "devservice/sample_data.h"
#include "session_fixture.h"

using namespace kxtest;

namespace {

class PlayRoutesTest : public PlaybackSessionTest {
protected:
    void SetUp() override {
        PlaybackSessionTest::SetUp();
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), testTls().keysDir});
        play = devservice::addCatalogRoutes(*service);
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        const QString origin = service->origin();
        api = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                              QStringLiteral("KORVANTA/test"), testTransport());
        options.api = api;
        options.target.movieId = QStringLiteral("m01");
        options.target.episodeId = QStringLiteral("m01-e2");
    }

    std::shared_ptr<devservice::DevPlaySettings> play;
};

}  // namespace

TEST_F(PlayRoutesTest, TheGrantPlaysTheCatalogueSourceFromTheSavedProgress) {
    await(api->put(QStringLiteral("/progress"),
                   QJsonObject{{"episodeId", "m01-e2"}, {"positionSec", 200}, {"durationSec", 1500}}));
    make();
    kx::PlayStartResult result = await(session->start({}, kx::SourceKind::mkv));
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    const kx::PlayGrant& grant = std::get<kx::PlayStartOk>(result).grant;
    EXPECT_EQ(grant.source.id, "m01-e2-mkv");
    EXPECT_EQ(grant.source.kind, kx::SourceKind::mkv);
    EXPECT_TRUE(grant.isSigned);
    ASSERT_TRUE(grant.expiresAt.has_value());
    EXPECT_EQ(grant.heartbeatSec, 30);
    EXPECT_EQ(grant.resumeSec, 200);
    ASSERT_EQ(engine->opened.size(), 1);
    EXPECT_EQ(engine->opened[0].resumeSec, 200);

    kx::PlayStartResult other = await(session->switchSource("m01-e2-hls"));
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(other));
    EXPECT_EQ(session->grant()->source.id, "m01-e2-hls");

    tick(30000);
    ASSERT_TRUE(waitFor(sessionBeatPath, 1));
    await(session->close());
    EXPECT_EQ(to(sessionStatsPath).size(), 1);
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::closed);
}

TEST_F(PlayRoutesTest, AnotherDevicePlayingIsTakenOverByItsRowId) {
    play->otherDevice = QJsonObject{{"id", "row-9"}, {"name", "TV phòng khách"}};
    make();
    kx::PlayStartResult refused = await(session->start());
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartTooManyStreams>(refused));
    const kx::OtherDevice other = std::get<kx::PlayStartTooManyStreams>(refused).otherDevice;
    EXPECT_EQ(other.name, "TV phòng khách");

    // A row the service does not know: once more without it.
    kx::OtherDevice unknown = other;
    unknown.id = QStringLiteral("row-1");
    kx::PlayStartResult result = await(session->takeOverAndPlay(unknown));
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    EXPECT_EQ(to(sessionTakeOverPath).size(), 2);

    play->takenOver = true;
    tick(30000);
    EXPECT_EQ(await(session->ended()), kx::SessionEndReason::takenOver);
}

TEST_F(PlayRoutesTest, AVipTitleNeedsAPlanAndLeavesTheSessionUnstarted) {
    options.target.movieId = QStringLiteral("m37");
    options.target.episodeId = QStringLiteral("m37-e1");
    make();
    kx::PlayStartResult refused = await(session->start());
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartVipRequired>(refused));
    EXPECT_FALSE(std::get<kx::PlayStartVipRequired>(refused).vipExpiresAt.has_value());
    EXPECT_TRUE(engine->opened.isEmpty());

    play->userHasVip = true;
    EXPECT_TRUE(std::holds_alternative<kx::PlayStartOk>(await(session->start())));
}

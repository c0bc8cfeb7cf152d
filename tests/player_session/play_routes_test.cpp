// A playback session against the stand-in's own playback routes over its sample catalogue.
#include "core/netquality/network_info.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/player/desktop_session_mirrors.h"
#include "core/player/mirror_memory.h"
#include "core/player/mirror_switcher.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "devservice/catalog_routes.h"
#include "devservice/media_routes.h"
#include "devservice/sample_data.h"
#include "platform/http/network_transport.h"
#include "session_fixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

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

class PlayRoutesNetworkChanges : public kx::NetworkInfoChanges {
public:
    void cancel() override {}
};

class PlayRoutesNetworkSource : public kx::NetworkInfoSource {
public:
    QCoro::Task<kx::NetworkInfo> current() const override { co_return kx::NetworkInfo{kx::NetKind::ethernet, false}; }
    std::unique_ptr<kx::NetworkInfoChanges> changes() const override {
        return std::make_unique<PlayRoutesNetworkChanges>();
    }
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

TEST_F(PlayRoutesTest, ServedAClipTheGrantResumesAtThePlaceTheProgressWasMeasuredIn) {
    play->clipSec = 30;
    struct Case {
        int positionSec;
        int durationSec;
        qint64 resumeSec;
    };
    // Measured over the whole episode: the same fraction of the clip. Reported while the
    // clip played: the same place in it.
    for (const Case& c : {Case{600, 1500, 12}, Case{17, 30, 17}}) {
        await(api->put(QStringLiteral("/progress"),
                       QJsonObject{{"episodeId", "m01-e2"}, {"positionSec", c.positionSec}, {"durationSec", c.durationSec}}));
        make();
        kx::PlayStartResult result = await(session->start({}, kx::SourceKind::mkv));
        ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
        EXPECT_EQ(std::get<kx::PlayStartOk>(result).grant.resumeSec, c.resumeSec) << c.positionSec << " of " << c.durationSec;
        await(session->close());
    }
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

TEST_F(PlayRoutesTest, OnMediaGrantsNameBothMirrorsAndADesktopSessionStartsOnTheFasterOne) {
    // Made-up media: every Matroska source is the same megabyte of noise.
    QTemporaryDir mediaDir;
    ASSERT_TRUE(mediaDir.isValid());
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QFile file(mediaDir.filePath(QStringLiteral("two-audio.mkv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(noise);
    file.close();

    std::unique_ptr<devservice::DevService> twin = startService();
    devservice::DevMedia media(*service, mediaDir.path());
    devservice::DevMedia twinMedia(*twin, mediaDir.path(), media.signingKey());
    media.setTwinOrigin(twin->origin());
    devservice::playOnMedia(*play, media);
    media.setFault({.bytesPerSec = 150000});  // the service's own mirror is slow

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir supportDir;
    ASSERT_TRUE(supportDir.isValid());
    kx::DatabaseFolders folders;
    folders.support = supportDir.filePath(QStringLiteral("support"));
    auto network = std::make_shared<PlayRoutesNetworkSource>();
    kx::ProviderContainer container(std::vector<kx::Override>{
        kx::databaseFoldersProvider.overrideWithValue(folders),
        kx::networkInfoSourceProvider.overrideWithValue(std::shared_ptr<kx::NetworkInfoSource>(network))});
    const std::shared_ptr<const kx::MirrorMemory> memory = container.read(kx::mirrorMemoryProvider);

    auto switcher = std::make_shared<kx::MirrorSwitcher>();
    kx::useDesktopSessionMirrors(options, switcher, memory,
                                 kx::HttpMirrorSampler(kx::HttpMirrorSampler::defaultSampleBytes, [] {
                                     return std::make_shared<kx::http::NetworkTransport>(
                                         kx::http::TlsTrust::only(testTls().ca));
                                 }));
    make();
    kx::PlayStartResult result = await(session->start({}, kx::SourceKind::mkv), 10000);
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    const kx::PlayGrant& grant = std::get<kx::PlayStartOk>(result).grant;
    ASSERT_EQ(grant.mirrors.size(), 2);
    EXPECT_EQ(grant.mirrors[0].base, service->origin() + "/cdn");
    EXPECT_EQ(grant.mirrors[1].base, twin->origin() + "/cdn");
    EXPECT_TRUE(grant.url.startsWith(service->origin() + "/cdn/media/mkv/m01-e2-mkv.mkv?")) << grant.url.toStdString();
    EXPECT_FALSE(to(sessionPlayPath)[0].jsonBody().contains("prefer"));

    ASSERT_EQ(session->activeMirror()->id, "twin");
    EXPECT_EQ(switcher->current()->id, "twin");
    ASSERT_EQ(engine->opened.size(), 1);
    EXPECT_TRUE(engine->opened[0].url.startsWith(twin->origin() + "/cdn/media/mkv/")) << engine->opened[0].url.toStdString();
    ASSERT_TRUE(runUntil([&] { return await(memory->preferred()) == QStringLiteral("twin"); }));
    await(session->close());

    // The next play request asks for the mirror that worked here.
    make();
    ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(await(session->start({}, kx::SourceKind::mkv), 10000)));
    EXPECT_EQ(to(sessionPlayPath).last().jsonBody().value("prefer").toString(), "twin");
    EXPECT_EQ(session->activeMirror()->id, "twin");
}

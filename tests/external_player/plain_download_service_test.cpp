// Plain downloads against the stand-in service: a Matroska link, the service's remux and
// a local ffmpeg remux (its playlists and segments fetched under the media trust), saved
// into "<Downloads>/KORVANTA" of a temporary home.
#include "moved_home.h"
#include "core/external_player/hls_relay.h"
#include "core/external_player/hls_remuxer.h"
#include "core/external_player/plain_download_text.h"
#include "core/external_player/program_search.h"

#include "external_media_service.h"
#include "plain_download_fixture.h"
#include "test_media.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>

using namespace kx;
using kxtest::await;

namespace {

// Saves whole episodes over HTTP and compares the results with the source clip: by hash for files
// passed on unchanged, by size, streams and duration for those remuxed here. PlainServiceTest
// takes the base fixture's parts, replaces them with ones that talk to the local service, and
// moves the home folder so that the default directory falls inside a temporary one. A test adjusts
// `parts` or the service first, makes a controller, then calls save, which waits for the download
// to end and returns its last state; `history` shows the states in between.
QByteArray plainServiceSha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result().toHex();
}

class PlainServiceTest : public kxtest::PlainDownloadFixture {
protected:
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so the tests can
        // rely on the clip being there.
        if (mediaDir.isEmpty() || !QFile::exists(mediaDir + QStringLiteral("/two-audio.mkv")))
            GTEST_SKIP() << kxtest::noTestMedia;
        // The base SetUp has to come first: it assigns some of the same parts, and running it
        // later would undo the replacements below.
        PlainDownloadFixture::SetUp();
        movedHome.moveTo(home.path());
        ASSERT_TRUE(stand.start(mediaDir)) << stand.service->errorString().toStdString();
        media = stand.media.get();
        // The lambda takes its own shared_ptr, so the link service lives as long as the part that
        // uses it.
        std::shared_ptr<ExternalLinkService> links = stand.links;
        parts.fetchLink = [links](QString episodeId) { return links->fetch(std::move(episodeId)); };

        const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        client = makeOfflineDownloadClient(device, kxtest::testTransport());
        // The downloader is built again because the base one was given the earlier client, which
        // was made without the test transport.
        parts.downloader = std::make_shared<PlainDownloader>(client);
        parts.directory = defaultPlainDirectory;
        // The sinks and `parts.directory` must name the same folder, so both are replaced
        // together.
        parts.sinks = std::make_shared<FilePlainSinkFactory>(defaultPlainDirectory);
        parts.remuxStatus = makeRemuxStatusFetch(client);
        parts.fetchMaster = makeHlsMasterFetch(client);
        parts.pollInterval = std::chrono::milliseconds(20);
        parts.makeRemuxer = [] { return std::make_unique<HlsRemuxer>(); };
        parts.findFfmpeg = [] { return findProgramOnSearchPath(QStringLiteral("ffmpeg"), qEnvironmentVariable("PATH")); };
        parts.makeRelay = [relayClient = client] { return HlsRelay::start(relayClient); };
        // Hash of the clip on disk, the reference for files that must arrive byte for byte.
        served = plainServiceSha256(mediaDir + QStringLiteral("/two-audio.mkv"));
    }

    // TearDown runs before the members are destroyed, so the home is put back while the temporary
    // folder still exists.
    void TearDown() override {
        movedHome.restore();
    }

    QString downloads() const { return home.path() + QStringLiteral("/Downloads/KORVANTA"); }

    // Needs a controller that has a state for the episode once start has completed, since the
    // optional is dereferenced unchecked. The high limit leaves room for a whole remux.
    PlainDownloadState save(const std::shared_ptr<PlainDownloadController>& controller, const QString& episodeId,
                            const QString& name = QStringLiteral("Phim - Tập 1")) {
        await(controller->start(name, episodeId), 240000);
        return *controller->stateOf(episodeId);
    }

    QTemporaryDir home;
    kxtest::MovedHome movedHome;
    QString mediaDir;
    QByteArray served;
    kxtest::ExternalMediaService stand;
    // Not owned: it points into `stand`, which must stay alive while a test uses it.
    devservice::DevMedia* media = nullptr;
};

}  // namespace

TEST_F(PlainServiceTest, AMatroskaLinkLandsInTheDownloadsFolderAndATakenNameGetsANumber) {
    ASSERT_EQ(defaultPlainDirectory(), downloads());
    const auto controller = makeController();
    watched = QStringLiteral("m03-e1");
    const PlainDownloadState first = save(controller, QStringLiteral("m03-e1"), QStringLiteral("Phim: Tập 1"));
    ASSERT_EQ(first.status, PlainDownloadStatus::done) << first.message.value_or(QString()).toStdString();
    // The colon turns into a space and the two spaces then collapse into one: "Phim: Tập 1" is
    // stored as "Phim Tập 1".
    EXPECT_EQ(first.path, downloads() + QStringLiteral("/Phim Tập 1.mkv"));
    EXPECT_EQ(plainServiceSha256(*first.path), served);
    EXPECT_EQ(first.fraction(), 1.0);

    // An episode that is done can be started again. The number goes before the extension, and the
    // first file is neither overwritten nor renamed.
    const PlainDownloadState second = save(controller, QStringLiteral("m03-e1"), QStringLiteral("Phim: Tập 1"));
    ASSERT_EQ(second.status, PlainDownloadStatus::done);
    EXPECT_EQ(second.path, downloads() + QStringLiteral("/Phim Tập 1 (2).mkv"));
    EXPECT_EQ(plainServiceSha256(*second.path), served);
    EXPECT_TRUE(QFile::exists(*first.path));
}

TEST_F(PlainServiceTest, ARefusedLinkFailsAndKeepsTheServicesReason) {
    // m05 leads the home page; m30 has no file to save; m37 is for VIP members only.
    struct Case {
        const char* episode;
        PlainDownloadStatus status;
        std::optional<QString> refusal;
    };
    // The first case succeeds, which shows that `refusal` stays empty unless the service gave a
    // reason.
    const QList<Case> cases{
        {"m05-e1", PlainDownloadStatus::done, std::nullopt},
        {"m30-e1", PlainDownloadStatus::failed, QStringLiteral("NO_SOURCE")},
        {"m37-e1", PlainDownloadStatus::failed, QStringLiteral("VIP_REQUIRED")},
    };
    // One controller serves all the cases, so a refused episode must not disturb the one started
    // after it.
    const auto controller = makeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        const PlainDownloadState state = save(controller, QString::fromLatin1(c.episode));
        EXPECT_EQ(state.status, c.status) << state.message.value_or(QString()).toStdString();
        EXPECT_EQ(state.refusal, c.refusal);
        // The user's text is the same for both refusals; the service's code is carried only in
        // `refusal`.
        if (c.status == PlainDownloadStatus::failed)
            EXPECT_EQ(state.message, QStringLiteral("Không tải được. Thử lại sau."));
    }
}

TEST_F(PlainServiceTest, TheServiceRemuxIsWaitedForThenDownloaded) {
    const auto controller = makeController();
    watched = QStringLiteral("m01-e1");
    const PlainDownloadState state = save(controller, QStringLiteral("m01-e1"));
    ASSERT_EQ(state.status, PlainDownloadStatus::done) << state.message.value_or(QString()).toStdString();
    EXPECT_EQ(plainServiceSha256(*state.path), served);
    EXPECT_EQ(state.total, QFileInfo(mediaDir + QStringLiteral("/two-audio.mkv")).size());
    QStringList notes;
    // Polling every 20 ms can publish the same note several times, so each text is kept once, in
    // the order first seen. States without a message are passed over.
    for (const PlainDownloadState& seen : history)
        if (seen.status == PlainDownloadStatus::preparing && seen.message && !notes.contains(*seen.message))
            notes.append(*seen.message);
    EXPECT_EQ(notes, (QStringList{QStringLiteral("Đang xếp hàng chuẩn bị file…"),
                                  QStringLiteral("Máy chủ đang chuẩn bị file…"),
                                  QStringLiteral("Máy chủ đang lưu file vào kho…")}));
}

// The second argument of remuxStatus separates looking from driving: with false the job stays
// where it is however often it is asked. Two checks therefore answer "cho", the first call with
// true still answers "cho", and only the second one reports "dang-ghep" at 40 percent.
TEST_F(PlainServiceTest, TheRemuxAddressAnswersChecksWithoutMovingOn) {
    const ExternalLink link = await(parts.fetchLink(QStringLiteral("m01-e1")));
    ASSERT_TRUE(link.remuxUrl.has_value());
    const RemuxStatus checked = await(parts.remuxStatus(*link.remuxUrl, false));  // a 409 is a status too
    EXPECT_EQ(checked.state, QStringLiteral("cho"));
    EXPECT_EQ(await(parts.remuxStatus(*link.remuxUrl, false)).state, QStringLiteral("cho"));
    EXPECT_EQ(await(parts.remuxStatus(*link.remuxUrl, true)).state, QStringLiteral("cho"));
    const RemuxStatus moving = await(parts.remuxStatus(*link.remuxUrl, true));
    EXPECT_EQ(moving.state, QStringLiteral("dang-ghep"));
    EXPECT_EQ(moving.percent, 40);
}

TEST_F(PlainServiceTest, AnHlsLinkWithoutRemuxIsRemuxedLocally) {
    if (!parts.findFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    watched = QStringLiteral("m02-e1");
    const PlainDownloadState state = save(controller, QStringLiteral("m02-e1"));
    ASSERT_EQ(state.status, PlainDownloadStatus::done) << state.message.value_or(QString()).toStdString();
    EXPECT_EQ(state.path, downloads() + QStringLiteral("/Phim - Tập 1.mkv"));
    EXPECT_EQ(state.fraction(), 1.0);
    EXPECT_GT(QFileInfo(*state.path).size(), 0);
    // After a local remux the offset is the size of the finished MKV, not the number of bytes
    // fetched for it.
    EXPECT_EQ(state.offset, QFileInfo(*state.path).size());
    EXPECT_FALSE(QFile::exists(*state.path + QStringLiteral(".part")));
    bool sawRemuxing = false;
    // A local remux has no status of its own: while it runs the state is `downloading`, as for a
    // direct download.
    for (const PlainDownloadState& seen : history)
        sawRemuxing = sawRemuxing || seen.status == PlainDownloadStatus::downloading;
    EXPECT_TRUE(sawRemuxing);
}

TEST_F(PlainServiceTest, AnHlsLinkWithoutRemuxOrFfmpegFails) {
    // Replaced before makeController, so the controller is built with the search that finds
    // nothing, even on a machine that has ffmpeg.
    parts.findFfmpeg = [] { return std::optional<QString>(); };
    const PlainDownloadState state = save(makeController(), QStringLiteral("m02-e1"));
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    EXPECT_EQ(state.message, QStringLiteral("Chưa có ffmpeg để ghép tập này thành MKV. Cài ffmpeg rồi thử lại, hoặc "
                                            "dùng \"Mở bằng VLC/PotPlayer\"."));
}

TEST_F(PlainServiceTest, OneFileNameTwiceAtOnceRefusesTheSecond) {
    // Slowed to 2 MiB per second so that the first download is still running when the second one
    // asks for the same name.
    media->setFault(devservice::DevMediaFault{.bytesPerSec = 2 * 1024 * 1024});
    const auto controller = makeController();
    watched = QStringLiteral("m03-e1");
    bool ended = false;
    QCoro::Task<> first = startDetached(controller, QStringLiteral("Cùng tên"), QStringLiteral("m03-e1"), ended);
    // Only once the first download has reached `downloading` is its name known to be taken;
    // starting the second earlier would make the outcome a matter of timing.
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return controller->stateOf(QStringLiteral("m03-e1"))->status == PlainDownloadStatus::downloading; }));

    // A different episode with the same name: the clash is about the target file, not the episode.
    // The start completes normally and the refusal is found in the state.
    await(controller->start(QStringLiteral("Cùng tên"), QStringLiteral("m03-e2")));
    const PlainDownloadState refused = *controller->stateOf(QStringLiteral("m03-e2"));
    EXPECT_EQ(refused.status, PlainDownloadStatus::failed);
    EXPECT_EQ(refused.message, QStringLiteral("Không tải được. Thử lại sau."));
    // The refusal must leave the running download alone.
    EXPECT_EQ(controller->stateOf(QStringLiteral("m03-e1"))->status, PlainDownloadStatus::downloading);

    ASSERT_TRUE(kxtest::runUntil([&] { return ended; }, 120000));
    const PlainDownloadState done = *controller->stateOf(QStringLiteral("m03-e1"));
    ASSERT_EQ(done.status, PlainDownloadStatus::done) << done.message.value_or(QString()).toStdString();
    EXPECT_EQ(plainServiceSha256(*done.path), served);

    // Once the first has ended the name is free again.
    media->setFault({});
    EXPECT_EQ(save(controller, QStringLiteral("m03-e2"), QStringLiteral("Cùng tên")).status,
              PlainDownloadStatus::done);
}

// Runs the same local remux twice, changing only the TLS identity of the host that serves the
// segments. With the identity the client trusts the MKV is made; with a stranger's the remux fails
// and no file stays behind.
TEST_F(PlainServiceTest, TheSegmentsOfALocalRemuxAreFetchedUnderTheMediaTrust) {
    const std::optional<QString> ffprobe =
        findProgramOnSearchPath(QStringLiteral("ffprobe"), qEnvironmentVariable("PATH"));
    if (!parts.findFfmpeg() || !ffprobe)
        GTEST_SKIP() << "no ffmpeg";
    QFile variantFile(mediaDir + QStringLiteral("/hls/ext-720.m3u8"));
    ASSERT_TRUE(variantFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> variantLines = variantFile.readAll().split('\n');

    // `segmentHost` is the TLS identity of the second server, and `made` tells whether the remux
    // is expected to succeed.
    struct Case {
        const char* name;
        const kxtest::TestTls* segmentHost;
        bool made;
    };
    const Case cases[] = {
        {"Tập tin cậy", &kxtest::testTls(), true},
        {"Tập lạ", &kxtest::strangerTls(), false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The master and the variant's playlist come from the trusted service; the
        // segments from a second host, which shares the signing key.
        devservice::DevService segmentHost(devservice::DevServiceOptions{.keysDir = c.segmentHost->keysDir});
        // The signing key is shared so that signed segment addresses are valid on both hosts,
        // which leaves the certificate as the one difference between the rounds.
        devservice::DevMedia segmentMedia(segmentHost, mediaDir, media->signingKey());
        // Port 0 lets the system choose a free port, so listening has to come before the segment
        // addresses are built.
        ASSERT_NE(segmentHost.listen(0), 0);
        QByteArray playlist;
        for (const QByteArray& line : variantLines) {
            // Blank lines and lines starting with # are copied; any other line names a segment and
            // becomes an absolute address on the second host. Trimming also removes a carriage
            // return, which would otherwise end up in the address.
            const QByteArray trimmed = line.trimmed();
            playlist += trimmed.isEmpty() || trimmed.startsWith('#')
                            ? trimmed
                            : segmentMedia.hlsFileUrl(QStringLiteral("ext"), QString::fromUtf8(trimmed)).toUtf8();
            playlist += '\n';
        }
        // Each round gets its own path, "/__test/1/" and then "/__test/2/", so the second round
        // cannot be answered by the first one's routes.
        const QString prefix = QStringLiteral("/__test/%1/").arg(++round);
        // The audio playlist has an absolute address on the main service, while the relative
        // "segments.m3u8" resolves against the master's folder and reaches the second route below.
        const QByteArray master =
            "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Tiếng Nhật\",LANGUAGE=\"ja\",DEFAULT=YES,URI=\"" +
            media->hlsFileUrl(QStringLiteral("ext"), QStringLiteral("ext-audio-ja.m3u8")).toUtf8() +
            "\"\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=1280x720,AUDIO=\"aud\"\nsegments.m3u8\n";
        // The handlers hold copies of the playlists, because the routes stay registered after this
        // round's variables are gone.
        stand.service->route("GET", prefix + QStringLiteral("master.m3u8"), [master](const devservice::DevRequest&) {
            return devservice::DevReply::raw(200, "application/vnd.apple.mpegurl", master);
        });
        stand.service->route("GET", prefix + QStringLiteral("segments.m3u8"), [playlist](const devservice::DevRequest&) {
            return devservice::DevReply::raw(200, "application/vnd.apple.mpegurl", playlist);
        });
        // An "hls" link without a remux address leads to the local remux.
        linkTo(stand.service->origin() + prefix + QStringLiteral("master.m3u8"), QStringLiteral("hls"));

        const PlainDownloadState state = save(makeController(), QStringLiteral("e1"), QString::fromUtf8(c.name));
        // The wildcard also matches a numbered copy or a leftover ".part", so the checks below
        // cover unfinished files too.
        const QStringList left =
            QDir(downloads()).entryList({QString::fromUtf8(c.name) + QLatin1Char('*')}, QDir::Files);
        if (!c.made) {
            EXPECT_EQ(state.status, PlainDownloadStatus::failed);
            EXPECT_EQ(state.message,
                      QStringLiteral("Ghép MKV không thành công. Không tải được. Bấm tải lại để tiếp tục."));
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_EQ(state.status, PlainDownloadStatus::done) << state.message.value_or(QString()).toStdString();
        EXPECT_EQ(left, QStringList{QString::fromUtf8(c.name) + QStringLiteral(".mkv")});
        const QJsonObject probed = kxtest::probeMediaFile(*ffprobe, *state.path);
        QStringList kinds;
        for (const QJsonValue& stream : probed.value(QLatin1String("streams")).toArray())
            kinds.append(stream.toObject().value(QLatin1String("codec_type")).toString());
        EXPECT_EQ(kinds, (QStringList{QStringLiteral("video"), QStringLiteral("audio")}));
        // ffprobe writes the duration as a string, hence the conversion by way of toString.
        const double duration =
            probed.value(QLatin1String("format")).toObject().value(QLatin1String("duration")).toString().toDouble();
        // Lost segments would make the file shorter; 1.5 s allows for the cuts at the ends of the
        // streams.
        EXPECT_NEAR(duration, devservice::DevMedia::clipSec, 1.5);
    }
}

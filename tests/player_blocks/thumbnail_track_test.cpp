// Seek-preview thumbnails: track times and cues, the cue for a time, the preview's place
// and time, and loading the track from the stand-in service.
#include "core/player/playback_thumbnails.h"
#include "core/player/thumbnail_vtt.h"
#include "devservice/dev_service.h"
#include "devservice/preview_routes.h"
#include "services/player/thumbnail_track_loader.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"
#include "qt_printers.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Hours may be left out, the fraction follows a dot or a comma and has one to three digits, and
// blanks around the time are ignored. Minutes and seconds alone are enough, but a single number is
// not a time.
TEST(VttTime, ParsesTheGoodTimesAndRefusesTheBadOnes) {
    const struct {
        const char* text;
        std::optional<qint64> us;
    } rows[] = {
        {"00:01:02.500", 62'500'000},
        {"01:02.5", 62'500'000},
        {"1:02,5", 62'500'000},
        {"00:00:05", 5'000'000},
        {" 00:00:05.05 ", 5'050'000},
        {"02:00:00.000", 7'200'000'000},
        {"1:2:3:4", std::nullopt},
        {"00:60.000", std::nullopt},
        {"00:05.1234", std::nullopt},
        {"00:05.", std::nullopt},
        {"05", std::nullopt},
        {"-1:00:00", std::nullopt},
        {"aa:05", std::nullopt},
        {"00:05.x", std::nullopt},
        {"99999999999999999:00:00", std::nullopt},  // beyond 64 bits of microseconds
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseVttTime(QString::fromUtf8(row.text)), row.us);
    }
}

// The token in the query lets the tests tell the full sprite address from one merely built out of
// the file name. The track lies on another host, so it is also clear which of the two a cue was
// resolved against.
const QString trackSprite = QStringLiteral("https://img.test/p/ep1/sprite.jpg?token=abc");
const QString trackUrl = QStringLiteral("https://cdn.test/vtt/ep1/track.vtt");

QList<ThumbnailCue> parsedTrack(const char* text) {
    return parseThumbnailVtt(QString::fromUtf8(text), trackSprite, trackUrl);
}

// The text is untidy on purpose: the cues are out of order, line ends are CRLF and lone CR, one
// timing line carries a setting, and a blank line and spaces surround one address.
TEST(VttTrack, ReadsCuesAndTheirImages) {
    const QList<ThumbnailCue> cues = parsedTrack(
        "WEBVTT\r\n\r\n"
        "2\r\n00:00:05.000 --> 00:00:10.000 align:start\r\nimg/other.jpg#xywh=160,0,160,90\r\n\r\n"
        "1\r\n00:00:00.000 --> 00:00:05.000\r\nsprite.jpg#xywh=0,0,160,90\r\n\r\n"
        "00:00:10.000 --> 00:00:15.000\r\n\r\n  https://other.test/a.png#xywh=0,90,160,90  \r\n"
        "00:00:15.000 --> 00:00:20.000\rno-fragment.jpg\r");
    // The reads by index below depend on this count. Cues come back ordered by start time, so the
    // block written second in the text, numbered 1, is cues[0].
    ASSERT_EQ(cues.size(), 4);
    // A cue naming the sprite's own file gets the full sprite address with its token, not an
    // address beside the track.
    EXPECT_EQ(cues[0], (ThumbnailCue{0, trackSprite, ThumbnailTile{0, 0, 160, 90}}));
    EXPECT_EQ(cues[1], (ThumbnailCue{5'000'000, QStringLiteral("https://cdn.test/vtt/ep1/img/other.jpg"),
                                     ThumbnailTile{160, 0, 160, 90}}));
    // An absolute address stays as written, without the spaces around it.
    EXPECT_EQ(cues[2], (ThumbnailCue{10'000'000, QStringLiteral("https://other.test/a.png"),
                                     ThumbnailTile{0, 90, 160, 90}}));
    // A cue without a fragment is still parsed; its rectangle is simply empty.
    EXPECT_EQ(cues[3], (ThumbnailCue{15'000'000, QStringLiteral("https://cdn.test/vtt/ep1/no-fragment.jpg"),
                                     std::nullopt}));
    // The cue without a rectangle is no use to the preview.
    EXPECT_EQ(usableThumbnailCues(cues).size(), 3);
}

// A bad time, an empty span, an empty address or a rectangle of zero width costs the whole cue. A
// fragment in a form that is not read, such as the pixel prefix or upper case letters, costs only
// the rectangle.
TEST(VttTrack, SkipsBadCuesOneByOne) {
    const struct {
        const char* name;
        const char* text;
        int cues;
    } rows[] = {
        {"end not after start", "00:00:05.000 --> 00:00:05.000\nsprite.jpg#xywh=0,0,160,90\n", 0},
        {"bad time", "00:00:61.000 --> 00:01:05.000\nsprite.jpg#xywh=0,0,160,90\n", 0},
        {"two timing lines in a row",
         "00:00:00.000 --> 00:00:05.000\n\n00:00:05.000 --> 00:00:10.000\nsprite.jpg#xywh=0,0,160,90\n", 1},
        {"zero width", "00:00:00.000 --> 00:00:05.000\nsprite.jpg#xywh=0,0,0,90\n", 0},
        {"pixel unit",
         "00:00:00.000 --> 00:00:05.000\nsprite.jpg#xywh=pixel:0,0,160,90\n", 1},  // no rectangle
        {"upper case", "00:00:00.000 --> 00:00:05.000\nsprite.jpg#XYWH=0,0,160,90\n", 1},
        {"timing line at the end", "00:00:00.000 --> 00:00:05.000\n\n  \n", 0},
        {"empty address", "00:00:00.000 --> 00:00:05.000\n#xywh=0,0,160,90\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<ThumbnailCue> cues = parsedTrack(row.text);
        // Stops the test on a wrong count, since cues[0] is read below.
        ASSERT_EQ(cues.size(), row.cues);
        // The extra checks are picked by the row's name, so renaming a row would drop its check
        // without any failure. Here the first timing line has no image before the next one comes,
        // and the cue that remains starts at 5 seconds.
        if (QByteArray(row.name) == "two timing lines in a row")
            EXPECT_EQ(cues[0].startUs, 5'000'000);
        if (QByteArray(row.name).startsWith("pixel") || QByteArray(row.name).startsWith("upper"))
            EXPECT_FALSE(cues[0].tile.has_value());
    }
}

// Other faults drop a single cue, but a number too large for 64 bits empties the whole result: the
// first cue here is well formed and is lost as well.
TEST(VttTrack, ANumberBeyondSixtyFourBitsGivesNoCuesAtAll) {
    const QList<ThumbnailCue> cues = parsedTrack(
        "00:00:00.000 --> 00:00:05.000\nsprite.jpg#xywh=0,0,160,90\n\n"
        "00:00:05.000 --> 00:00:10.000\nsprite.jpg#xywh=99999999999999999999,0,160,90\n");
    EXPECT_TRUE(cues.isEmpty());
}

TEST(VttTrack, UsableCuesNeedAPlaybackAddress) {
    const QList<ThumbnailCue> cues{
        {0, QStringLiteral("https://img.test/s.jpg"), ThumbnailTile{0, 0, 160, 90}},
        {1, QStringLiteral("http://localhost:80/s.jpg"), ThumbnailTile{0, 0, 160, 90}},
        {2, QStringLiteral("http://127.0.0.1:8080/s.jpg"), ThumbnailTile{0, 0, 160, 90}},
        {3, QStringLiteral("file:///etc/passwd"), ThumbnailTile{0, 0, 160, 90}},
    };
    const QList<ThumbnailCue> usable = usableThumbnailCues(cues);
    ASSERT_EQ(usable.size(), 2);
    EXPECT_EQ(usable[0].startUs, 0);
    EXPECT_EQ(usable[1].startUs, 2);
}

TEST(VttCueAt, FindsTheLastCueStartedByThePosition) {
    // The starts rise from cue to cue, as they do in a parsed track.
    const QList<ThumbnailCue> cues{{0, QStringLiteral("a"), {}},
                                   {5'000'000, QStringLiteral("b"), {}},
                                   {10'000'000, QStringLiteral("c"), {}}};
    const struct {
        qint64 positionUs;
        // A cue holds from its own start until the next one: 4,999,999 still shows a and
        // 10,000,000 already shows c. A position before the first cue gets the first, and one far
        // beyond the last gets the last.
        const char* image;
    } rows[] = {{7'000'000, "b"}, {10'000'000, "c"}, {-1, "a"}, {4'999'999, "a"}, {99'000'000, "c"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.positionUs);
        ASSERT_TRUE(thumbnailCueAt(cues, row.positionUs));
        EXPECT_EQ(thumbnailCueAt(cues, row.positionUs)->image, QString::fromUtf8(row.image));
    }
    // With no cues there is nothing to fall back on, so the result is empty.
    EXPECT_FALSE(thumbnailCueAt({}, 0));
}

TEST(SeekPreviewGeometry, PlacesThePreviewInsideTheTrack) {
    const struct {
        double track, pointer, preview, left;
    } rows[] = {{600, 10, 192, 0}, {600, 590, 192, 408}, {600, 300, 192, 204}, {150, 100, 192, 0}, {192, 50, 192, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.track << " " << row.pointer);
        EXPECT_DOUBLE_EQ(seekPreviewLeft(row.track, row.pointer, row.preview), row.left);
    }
}

TEST(SeekPreviewGeometry, GivesTheTimeUnderThePointer) {
    const struct {
        double track, duration, pointer;
        qint64 us;
    } rows[] = {{600, 1200, 150, 300'000'000}, {600, 1200, 700, 1'200'000'000}, {600, 1200, -5, 0},
                {0, 1200, 150, 0},           {600, 0, 150, 0},                {600, 10, 1, 17'000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.track << " " << row.duration << " " << row.pointer);
        EXPECT_EQ(seekPreviewTime(row.track, row.duration, row.pointer), row.us);
    }
}

// The loader against the stand-in service over TLS.
class ThumbnailLoaderLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
        // Port 0 lets the system choose a free port, so runs side by side do not collide. A
        // returned 0 means that listening failed.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        // Built after listen(), because the origin depends on the port chosen there.
        thumbnails = PlaybackThumbnails{service->origin() + QStringLiteral("/media/preview/ep-1/sprite.png?sig=x"),
                                        service->origin() + QStringLiteral("/media/preview/ep-1/track.vtt")};
    }

    // The loader is a local object, so the task is waited for here; handing the task back would
    // leave it running on a destroyed loader. The transport trusts just the test's own authority,
    // which the service's certificate needs.
    QList<ThumbnailCue> load(const PlaybackThumbnails& which, QMap<QString, QString> headers = {}) {
        HttpThumbnailTrackLoader loader(std::chrono::seconds(10), [] {
            return std::make_shared<http::NetworkTransport>(http::TlsTrust::only(kxtest::testTls().ca));
        });
        return kxtest::await(loader.load(which, std::move(headers)), 20000);
    }

    // Made anew for each test, so a request log starts empty.
    std::unique_ptr<devservice::DevService> service;
    PlaybackThumbnails thumbnails;
};

TEST_F(ThumbnailLoaderLiveTest, LoadsTheTrackAndPointsItsCuesAtTheSprite) {
    const QList<ThumbnailCue> cues = load(thumbnails, {{QStringLiteral("X-Media-Token"), QStringLiteral("t1")}});
    ASSERT_EQ(cues.size(), 25);
    const std::optional<ThumbnailCue> at7 = thumbnailCueAt(cues, 7'000'000);
    ASSERT_TRUE(at7);
    // 7 seconds falls in the cue that starts at 5 seconds, the second tile of the first row. Its
    // image is the sprite address from the request, with the query intact.
    EXPECT_EQ(*at7, (ThumbnailCue{5'000'000, thumbnails.sprite, ThumbnailTile{160, 0, 160, 90}}));
    // The last tile starts at 640 and 360, which is the fifth column and fifth row of 160 by 90
    // tiles: 5 times 5 makes the 25 cues.
    EXPECT_EQ(cues.last().tile, (ThumbnailTile{640, 360, 160, 90}));
    const QList<devservice::DevRequest> asked = service->requestsTo(QStringLiteral("/media/preview/ep-1/track.vtt"));
    ASSERT_EQ(asked.size(), 1);
    // The caller's headers travel with the request for the track.
    EXPECT_EQ(asked[0].header("X-Media-Token"), "t1");
}

TEST_F(ThumbnailLoaderLiveTest, RedirectsOtherStatusesAndLargeBodiesGiveNoCues) {
    const QString path = QStringLiteral("/media/preview/ep-1/track.vtt");
    QByteArray oversize = devservice::devPreviewTrack();
    // Padded with line ends up to one byte over the limit. Blank lines add no cues, so the copy
    // that is one byte shorter must still give all 25.
    oversize += QByteArray(HttpThumbnailTrackLoader::maxTrackBytes + 1 - oversize.size(), '\n');
    ASSERT_EQ(oversize.size(), 2'097'153);
    QByteArray justFits = oversize;
    justFits.chop(1);
    devservice::DevReply moved = devservice::DevReply::raw(301, "text/plain", "moved");
    // The redirect points back to the same path, so following it would appear as a second request
    // in the count below.
    moved.headers.append({"Location", (service->origin() + path).toUtf8()});
    // Only status 200 is accepted: the 206 reply carries the complete track and still gives
    // nothing. The last two rows stand on either side of the size limit, which itself is allowed.
    const struct {
        const char* name;
        devservice::DevReply reply;
        qsizetype cues;
    } rows[] = {
        {"301", moved, 0},
        {"404", devservice::DevReply::raw(404, "text/plain", "gone"), 0},
        {"206", devservice::DevReply::raw(206, "text/vtt", devservice::devPreviewTrack()), 0},
        {"2,097,153 bytes", devservice::DevReply::raw(200, "text/vtt", oversize), 0},
        {"2,097,152 bytes", devservice::DevReply::raw(200, "text/vtt", justFits), 25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Scripts and log are cleared for each row, so the request count belongs to that row
        // alone.
        service->clearScripts();
        service->clearLog();
        service->script("GET", path, row.reply, 1);
        EXPECT_EQ(load(thumbnails).size(), row.cues);
        EXPECT_EQ(service->requestsTo(path).size(), 1);  // the redirect is not followed
    }
}

// Each case spoils one address and keeps the other good. The bad sprite alone also stops the
// request for the track, so both addresses are checked before anything is sent.
TEST_F(ThumbnailLoaderLiveTest, RefusedAddressesSendNothing) {
    PlaybackThumbnails localTrack = thumbnails;
    localTrack.vtt = QStringLiteral("http://localhost/media/preview/ep-1/track.vtt");
    PlaybackThumbnails localSprite = thumbnails;
    localSprite.sprite = QStringLiteral("http://localhost/media/preview/ep-1/sprite.png");
    EXPECT_TRUE(load(localTrack).isEmpty());
    EXPECT_TRUE(load(localSprite).isEmpty());
    EXPECT_TRUE(service->requestLog().isEmpty());
}

}  // namespace

// Reading an HLS master, choosing the variant, naming the audio tracks, the ffmpeg
// command line and its progress lines.
#include "core/external_player/hls_master.h"
#include "core/external_player/hls_remux_args.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// The base that relative addresses resolve against; its query does not carry over. "a/ja.m3u8"
// lands in /show/ep1/a/, "../ko.m3u8" in /show/, and "/abs/720.m3u8" at the root of the host.
const QString hlsTestMasterUrl = QStringLiteral("https://cdn.example/show/ep1/master.m3u8?sig=1");

// Usable and unusable entries are mixed on purpose. Of the media lines, three audio tracks
// survive: ja, ko and the loopback one. The subtitle rendition, the missing or empty URI, the file
// address and plain http to a remote host are dropped. Of the stream lines, three variants
// survive; the ones with bandwidth 1 to 4 have no address of their own or one that is refused.
const char hlsTestMaster[] =
    "#EXTM3U\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Tiếng Nhật\",LANGUAGE=\"JA\",DEFAULT=YES,URI=\"a/ja.m3u8\"\n"
    "  #EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"A, B\",LANGUAGE=\"ko\",DEFAULT=yes,URI=\"../ko.m3u8\"  \n"
    "#EXT-X-MEDIA:TYPE=SUBTITLES,NAME=\"s\",URI=\"s.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"no uri\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"empty uri\",URI=\"\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"local\",URI=\"file:///etc/passwd\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"plain\",URI=\"http://cdn.example/a.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,URI=\"http://127.0.0.1:8080/loop.m3u8\"\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=5000000,RESOLUTION=1920x1080,CODECS=\"avc1.640028,mp4a.40.2\"\n"
    "v/1080.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=8000000,RESOLUTION=1280x720\n"
    "/abs/720.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=1\n"
    "# a comment\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=2\n"
    "\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=3\n"
    "file:///etc/passwd\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=abc,RESOLUTION=1280X720\n"
    "https://other.example/x.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=4\n";

// Shared by the runs with each line ending, so all of them must give the same result. The counts
// are asserted first because the entries are then read by index.
void expectTestMaster(const HlsMaster& master) {
    ASSERT_EQ(master.audios.size(), 3);
    EXPECT_EQ(master.audios[0].uri, QStringLiteral("https://cdn.example/show/ep1/a/ja.m3u8"));
    EXPECT_EQ(master.audios[0].name, QStringLiteral("Tiếng Nhật"));
    // The language is lowered on reading: the master says JA.
    EXPECT_EQ(master.audios[0].language, QStringLiteral("ja"));
    EXPECT_TRUE(master.audios[0].isDefault);
    EXPECT_EQ(master.audios[1].uri, QStringLiteral("https://cdn.example/show/ko.m3u8"));
    // The comma sits inside quotes, so it belongs to the name and does not end the attribute.
    EXPECT_EQ(master.audios[1].name, QStringLiteral("A, B"));
    EXPECT_EQ(master.audios[1].language, QStringLiteral("ko"));
    // The master has DEFAULT=yes here; only the upper-case YES makes a track the default.
    EXPECT_FALSE(master.audios[1].isDefault);
    // Plain http is accepted on the loopback address, while the same scheme on cdn.example was
    // dropped.
    EXPECT_EQ(master.audios[2].uri, QStringLiteral("http://127.0.0.1:8080/loop.m3u8"));
    EXPECT_EQ(master.audios[2].language, QString());
    // A variant takes the address that follows its own stream line. The one with bandwidth 1 meets
    // only a comment before the next stream line, so it must not borrow a later address.
    ASSERT_EQ(master.variants.size(), 3);
    EXPECT_EQ(master.variants[0].uri, QStringLiteral("https://cdn.example/show/ep1/v/1080.m3u8"));
    EXPECT_EQ(master.variants[0].bandwidth, 5000000);
    EXPECT_EQ(master.variants[0].height, 1080);
    EXPECT_EQ(master.variants[1].uri, QStringLiteral("https://cdn.example/abs/720.m3u8"));
    EXPECT_EQ(master.variants[1].height, 720);
    EXPECT_EQ(master.variants[2].uri, QStringLiteral("https://other.example/x.m3u8"));
    // A bandwidth that is no number reads as 0, and the variant itself is kept.
    EXPECT_EQ(master.variants[2].bandwidth, 0);
    // "1280X720" has an upper-case X, so no height is read from it and 0 stands for unknown.
    EXPECT_EQ(master.variants[2].height, 0);
}

// ffmpeg applies options to the next input named after them, so the whole group has to be repeated
// before each -i.
QStringList hlsTestInput(const QString& url) {
    return {QStringLiteral("-reconnect"),          QStringLiteral("1"),
            QStringLiteral("-reconnect_streamed"), QStringLiteral("1"),
            QStringLiteral("-reconnect_delay_max"), QStringLiteral("10"),
            QStringLiteral("-protocol_whitelist"), QStringLiteral("http,tcp,crypto"),
            QStringLiteral("-i"),                  url};
}

// These come before any input. Progress goes to standard output as key=value lines, the form
// parseFfmpegProgress reads, and -nostdin keeps ffmpeg from waiting on the keyboard.
const QStringList hlsTestHead{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                              QStringLiteral("-loglevel"),    QStringLiteral("error"),    QStringLiteral("-nostats"),
                              QStringLiteral("-progress"),    QStringLiteral("pipe:1")};

}  // namespace

TEST(HlsMasterTest, ReadsRenditionsAndVariantsWithEveryLineEnding) {
    const QString text = QString::fromUtf8(hlsTestMaster);
    for (const QString& ending : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        // The endings are control characters and would not show in a message, so each gets a
        // readable name; the only one of two characters is CRLF.
        SCOPED_TRACE(ending == QLatin1String("\n") ? "LF" : ending.size() == 2 ? "CRLF" : "CR");
        // Each round starts from a fresh copy with plain line feeds, or the second replacement
        // would find none left to replace.
        QString ended = text;
        ended.replace(QLatin1Char('\n'), ending);
        expectTestMaster(parseHlsMaster(ended, hlsTestMasterUrl));
    }
}

TEST(HlsMasterTest, NothingUsableGivesEmptyLists) {
    // The third text has a proper header but only a file address. The fourth lacks the header and
    // also points to plain http on a remote host.
    for (const QString& text : {QString(), QStringLiteral("not a playlist"),
                                QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nfile:///etc/passwd\n"),
                                QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=1\nhttp://cdn.example/v.m3u8")}) {
        SCOPED_TRACE(text.toStdString());
        const HlsMaster master = parseHlsMaster(text, hlsTestMasterUrl);
        EXPECT_TRUE(master.variants.isEmpty());
        EXPECT_TRUE(master.audios.isEmpty());
    }
}

TEST(HlsMasterTest, AttributesKeepQuotedCommasAndTheLaterOfTwoNames) {
    const QMap<QString, QString> attributes =
        hlsAttributes(QStringLiteral("NAME=\"A, B\",BANDWIDTH=10,lower=x,RESOLUTION=1x2,BANDWIDTH=20,EMPTY=\"\""));
    EXPECT_EQ(attributes.value(QStringLiteral("NAME")), QStringLiteral("A, B"));
    // The name comes twice, first with 10 and then with 20, and the later value stays.
    EXPECT_EQ(attributes.value(QStringLiteral("BANDWIDTH")), QStringLiteral("20"));
    EXPECT_EQ(attributes.value(QStringLiteral("RESOLUTION")), QStringLiteral("1x2"));
    // An empty quoted value still counts as present, which differs from an attribute that is not
    // there.
    EXPECT_TRUE(attributes.contains(QStringLiteral("EMPTY")));
    // Names in lower case are not taken as attributes, and skipping one must not disturb those
    // after it.
    EXPECT_FALSE(attributes.contains(QStringLiteral("lower")));
}

TEST(HlsMasterTest, TheTallestVariantWinsThenTheWidestBandwidth) {
    // The fields are the address, the bandwidth and the height, in that order.
    const HlsVariant hd1080{QStringLiteral("https://a/1080"), 5000000, 1080};
    const HlsVariant hd720{QStringLiteral("https://a/720"), 8000000, 720};
    const HlsVariant hd1080rich{QStringLiteral("https://a/1080b"), 6000000, 1080};
    const HlsVariant unknown{QStringLiteral("https://a/x"), 90000000, 0};
    EXPECT_EQ(pickBestVariant({hd720, hd1080})->uri, hd1080.uri);
    // Two variants share the height 1080, so the bandwidth decides: 6000000 beats 5000000. The
    // 8000000 of the 720 variant never comes into play.
    EXPECT_EQ(pickBestVariant({hd1080, hd1080rich, hd720})->uri, hd1080rich.uri);
    // A height of 0 loses to any known height, even with a bandwidth of 90000000.
    EXPECT_EQ(pickBestVariant({unknown, hd720})->uri, hd720.uri);
    // With nothing better to choose, a variant of unknown height is still used.
    EXPECT_EQ(pickBestVariant({unknown})->uri, unknown.uri);
    EXPECT_FALSE(pickBestVariant({}).has_value());
}

TEST(HlsMasterTest, AudioLabelsByLanguage) {
    struct Case {
        QString language;
        QString name;
        QString tag;
        QString title;
    };
    // A known language sets both tag and title, and the playlist's own name is ignored: "cmn"
    // named "x" is still "Tiếng Trung". For other languages the tag stays as given and the name
    // becomes the title, as with "Hàn". An empty language gives "und", and an empty name gives "Âm
    // thanh".
    const Case cases[] = {
        {"zh", "", "chi", "Tiếng Trung"},      {"cmn", "x", "chi", "Tiếng Trung"}, {"chi", "", "chi", "Tiếng Trung"},
        {"vi", "", "vie", "Thuyết minh"},      {"vie", "", "vie", "Thuyết minh"},  {"ja", "", "jpn", "Tiếng Nhật"},
        {"JA", "", "jpn", "Tiếng Nhật"},       {"jpn", "", "jpn", "Tiếng Nhật"},   {"en", "", "eng", "Tiếng Anh"},
        {"eng", "", "eng", "Tiếng Anh"},       {"ko", "Hàn", "ko", "Hàn"},         {"", "", "und", "Âm thanh"},
        {"fr", "", "fr", "Âm thanh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        const auto [tag, title] = audioLabel(HlsAudio{QStringLiteral("https://a/x"), c.name, c.language, false});
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(title, c.title);
    }
}

TEST(HlsRemuxArgsTest, TwoRenditionsAndASubtitle) {
    const HlsVariant variant{QStringLiteral("https://m/v.m3u8"), 1, 720};
    const QList<HlsAudio> audios{
        HlsAudio{QStringLiteral("https://m/ja.m3u8"), QStringLiteral("Nhật"), QStringLiteral("ja"), true},
        HlsAudio{QStringLiteral("https://m/vi.m3u8"), QStringLiteral("Việt"), QStringLiteral("vi"), false}};
    // Inputs are numbered in the order they are given: the video is 0, the two renditions are 1
    // and 2, and the subtitle is 3. The maps use those numbers, so input order and map order must
    // change together. The metadata and disposition options count output streams of one type
    // instead, so the first rendition is input 1 but a:0. The titles come from the language
    // labels, not from the names "Nhật" and "Việt".
    const QStringList expected =
        hlsTestHead + hlsTestInput(QStringLiteral("https://m/v.m3u8")) + hlsTestInput(QStringLiteral("https://m/ja.m3u8")) +
        hlsTestInput(QStringLiteral("https://m/vi.m3u8")) + hlsTestInput(QStringLiteral("https://m/s.ass")) +
        QStringList{QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-map"), QStringLiteral("1:a:0"),
                    QStringLiteral("-map"), QStringLiteral("2:a:0"), QStringLiteral("-map"), QStringLiteral("3:s:0"),
                    QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-disposition:v:0"),
                    QStringLiteral("default"),
                    QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=jpn"),
                    QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Tiếng Nhật"),
                    QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
                    QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=vie"),
                    QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Thuyết minh"),
                    QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
                    QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=vie"),
                    QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=KORVANTA"),
                    QStringLiteral("-disposition:s:0"), QStringLiteral("default"),
                    QStringLiteral("-f"), QStringLiteral("matroska"), QStringLiteral("/out/tap 1.mkv")};
    // The output path contains a space and stays one list entry, with no quoting added.
    EXPECT_EQ(buildRemuxArgs(audios, QStringLiteral("/out/tap 1.mkv"), QStringLiteral("https://m/s.ass"), variant),
              expected);
}

TEST(HlsRemuxArgsTest, NeitherRenditionsNorSubtitle) {
    const HlsVariant variant{QStringLiteral("https://m/v.m3u8"), 1, 720};
    // Without renditions or a subtitle there is a single input, and no option for an audio or
    // subtitle stream appears.
    const QStringList expected =
        hlsTestHead + hlsTestInput(QStringLiteral("https://m/v.m3u8")) +
        QStringList{QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-disposition:v:0"), QStringLiteral("default"), QStringLiteral("-f"),
                    QStringLiteral("matroska"), QStringLiteral("/out/a.mkv")};
    EXPECT_EQ(buildRemuxArgs({}, QStringLiteral("/out/a.mkv"), std::nullopt, variant),
              expected);
    // A subtitle a player may not open is left out.
    EXPECT_EQ(buildRemuxArgs({}, QStringLiteral("/out/a.mkv"), QStringLiteral("file:///etc/passwd"), variant),
              expected);
}

TEST(HlsRemuxArgsTest, WithoutADefaultTheFirstTrackIsDefaultAndLoopbackHttpMayBeRead) {
    const HlsVariant variant{QStringLiteral("http://127.0.0.1:9000/v.m3u8"), 1, 720};
    // Neither track is marked as default, and the first has neither language nor name, so it also
    // exercises the fallback labels.
    const QList<HlsAudio> audios{HlsAudio{QStringLiteral("https://m/a.m3u8"), QString(), QString(), false},
                                 HlsAudio{QStringLiteral("https://m/b.m3u8"), QStringLiteral("Hàn"), QStringLiteral("ko"), false}};
    const QStringList args = buildRemuxArgs(audios, QStringLiteral("/o.mkv"), std::nullopt, variant);
    // A loopback http address gets the same input options as an https one.
    const QStringList loopbackInput{QStringLiteral("-reconnect"),          QStringLiteral("1"),
                                    QStringLiteral("-reconnect_streamed"), QStringLiteral("1"),
                                    QStringLiteral("-reconnect_delay_max"), QStringLiteral("10"),
                                    QStringLiteral("-protocol_whitelist"), QStringLiteral("http,tcp,crypto"),
                                    QStringLiteral("-i"),                  QStringLiteral("http://127.0.0.1:9000/v.m3u8")};
    // The first input begins right after the fixed head, so the slice starts at the head's length.
    EXPECT_EQ(args.mid(hlsTestHead.size(), loopbackInput.size()), loopbackInput);
    // The first track gets the default disposition and the second an explicit 0, so exactly one
    // audio track is the default.
    const QStringList tail{QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=und"),
                           QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Âm thanh"),
                           QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
                           QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=ko"),
                           QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Hàn"),
                           QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
                           QStringLiteral("-f"), QStringLiteral("matroska"), QStringLiteral("/o.mkv")};
    // Only the end of the list is compared; the maps and inputs in between are covered by the full
    // comparison with two renditions above.
    EXPECT_EQ(args.mid(args.size() - tail.size()), tail);
    // With no subtitle given there is no input 3, and a map to it would make ffmpeg fail.
    EXPECT_FALSE(args.contains(QStringLiteral("0:s:0")) || args.contains(QStringLiteral("3:s:0")));
    // Every input is limited to plain http: ffmpeg can open neither a remote TLS server
    // (whose certificate it would not check past the first playlist) nor a file.
    EXPECT_EQ(args.count(QStringLiteral("-protocol_whitelist")), args.count(QStringLiteral("-i")));
    // The count above shows that each input has a whitelist; this one shows that each list has
    // this very value.
    EXPECT_EQ(args.count(QStringLiteral("http,tcp,crypto")), args.count(QStringLiteral("-i")));
}

TEST(HlsRemuxArgsTest, ProgressLines) {
    struct Case {
        const char* line;
        // Empty means the line tells no position, which is different from a position of 0.
        std::optional<double> seconds;
    };
    // Both out_time_us and out_time_ms count microseconds, so 90500000 is 90.5 seconds in either.
    // A clock time adds up: 01:02:03.25 is 3600 + 120 + 3.25 = 3723.25. Hours may have more than
    // two digits, but single digits as in 1:2:3 are refused. Negative times and N/A give nothing,
    // while 0 is a real position, and surrounding spaces and a carriage return are ignored.
    const Case cases[] = {
        {"out_time_us=90500000", 90.5},
        {"out_time_ms=90500000", 90.5},
        {"  out_time_us=0 \r", 0.0},
        {"out_time_us=-5", std::nullopt},
        {"out_time_us=N/A", std::nullopt},
        {"out_time=01:02:03.25", 3723.25},
        {"out_time=101:00:00", 363600.0},
        {"out_time=00:00:01.500000", 1.5},
        {"out_time=-00:00:01.000000", std::nullopt},
        {"out_time=1:2:3", std::nullopt},
        {"total_size=1024", std::nullopt},
        {"progress=continue", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<double> seconds = parseFfmpegProgress(QString::fromUtf8(c.line));
        // Both sides must agree on having a value before the comparison dereferences them; a
        // mismatch ends the test here.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds)
            EXPECT_DOUBLE_EQ(*seconds, *c.seconds);
    }
}

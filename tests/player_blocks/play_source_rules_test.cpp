// The watch screens' source rules: play sources from the catalogue, the quality menu and
// its labels, the remembered pick, decoding load, fall-backs, server picks and texts.
#include "core/player/audio_track_rules.h"
#include "core/player/play_grant.h"
#include "core/player/play_mirror.h"
#include "core/player/playback_request.h"
#include "core/player/playback_target.h"
#include "core/player/variant_selection.h"
#include "data/models/movie_detail.h"
#include "services/settings/setting_enums.h"
#include "services/player/play_source_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace kx;

namespace {

// Feeds hand-built catalogue entries, sources, selections and grants to the source rules and
// compares the plain values that come back. The helpers stack: a video goes into a source, the
// source into an option, and options into a VariantSelection, from which the menu and fall-back
// rules choose. Sources reach the tests either through these helpers or, in the first test, by
// parsing episode JSON. Each test builds its own values and shares no state, so the tests hold in
// whatever order they run. Several rules meet in the load figure and in the 0 that marks a missing
// rate or size, so a change there can move more than one test.
PlaySource playRulesSource(const char* id, qint64 sizeBytes = 0, std::optional<SourceVideo> video = std::nullopt,
                           qint64 fps = 0, double kbps = 0) {
    PlaySource source;
    source.id = QString::fromUtf8(id);
    source.sizeBytes = sizeBytes;
    source.video = std::move(video);
    source.fps = fps;
    source.bitrateAvgKbps = kbps;
    return source;
}

// The defaults are the neutral case for decoding load: h264 in sdr adds no weight, so 1920 × 1080
// at 24 is expected to cost exactly 49,766,400. A test that cares about codec or range has to name
// it. The Dolby Vision profile is not set here, and the server pick test relies on that.
SourceVideo playRulesVideo(qint64 width, qint64 height, double fps, const char* codec = "h264",
                           const char* range = "sdr") {
    SourceVideo video;
    video.codec = QString::fromUtf8(codec);
    video.width = width;
    video.height = height;
    video.fps = fps;
    video.range = QString::fromUtf8(range);
    return video;
}

// The label is left as constructed, so a test that wants a named menu entry sets it afterwards. An
// option without one is labelled from its source instead.
VariantOption playRulesOption(PlaySource source, SourceFit fit = SourceFit::good, bool isAuto = false) {
    VariantOption option;
    option.source = std::move(source);
    option.fit = fit;
    option.isAuto = isAuto;
    return option;
}

// Turning "no source" into a text lets one EXPECT_EQ cover both outcomes and print the id that
// came back when it fails.
QString idOrNone(const std::optional<PlaySource>& source) {
    return source ? source->id : QStringLiteral("(none)");
}

// Parsing and filtering are checked together. Of five entries only a and d stay, in catalogue
// order: b falls out because the kind is matched by case ("MKV" is not "mkv"), the third because
// its id is empty, and c because "dash" is not a known kind.
TEST(PlaySourcesOf, KeepsOnlySourcesWithAnIdAndAKnownKind) {
    const Episode episode = Episode::fromJson(QJsonDocument::fromJson(R"({"id": "e1", "sources": [
        {"id": "a", "kind": "mkv", "variant": "hdr", "fps": 24, "sizeBytes": 100, "durationSec": 60.5,
         "bitrateAvgKbps": 8000, "video": {"codec": "HEVC", "width": 3840, "height": 2160, "fps": 23.976,
         "range": "", "dvProfile": ""}},
        {"id": "b", "kind": "MKV"},
        {"id": "", "kind": "hls"},
        {"id": "c", "kind": "dash"},
        {"id": "d", "kind": "hls", "variant": "ultra"}
    ]})").object());
    const QList<PlaySource> sources = playSourcesOf(episode);
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].id, QStringLiteral("a"));
    EXPECT_EQ(sources[0].variant, SourceVariant::hdr);
    EXPECT_EQ(sources[0].sizeBytes, 100);
    EXPECT_DOUBLE_EQ(sources[0].bitrateAvgKbps, 8000);
    ASSERT_TRUE(sources[0].video);
    // The codec comes out in lower case although the entry says "HEVC", so later comparisons need
    // only one spelling.
    EXPECT_EQ(sources[0].video->codec, QStringLiteral("hevc"));
    // An empty range is read as sdr, while an empty profile below becomes no value at all. That
    // difference matters to needsServerPick, which treats a missing profile as a case of its own.
    EXPECT_EQ(sources[0].video->range, QStringLiteral("sdr"));
    EXPECT_FALSE(sources[0].video->dvProfile);
    // The video's own rate stays apart from the source's rounded 24; neither overwrites the other.
    EXPECT_DOUBLE_EQ(sources[0].video->fps, 23.976);
    EXPECT_EQ(sources[1].id, QStringLiteral("d"));
    EXPECT_EQ(sources[1].kind, SourceKind::hls);
    // An unknown variant such as "ultra" falls back to standard and keeps the source, whereas an
    // unknown kind drops it.
    EXPECT_EQ(sources[1].variant, SourceVariant::standard);
    EXPECT_FALSE(sources[1].video);
}

// The load is width × height × rate, times 1.15 for HEVC and 1.3 for a range other than SDR. The
// 4K row gives 8,294,400 × 24 × 1.15 × 1.3 = 297,603,072. The rate is held between 12 and 240, and
// a rate of 0 in the video gives way to the source's rate, then to 24. Without usable dimensions
// the load is the bit rate × 100, so 8000 gives 800,000.
TEST(DecodeDifficulty, WeighsPixelsRateCodecAndRange) {
    const struct {
        const char* name;
        PlaySource source;
        double load;
    } rows[] = {
        {"4K HEVC HDR", playRulesSource("a", 0, playRulesVideo(3840, 2160, 24, "hevc", "hdr10")), 297'603'072},
        {"1080p H.264 SDR", playRulesSource("b", 0, playRulesVideo(1920, 1080, 24)), 49'766'400},
        {"no video facts", playRulesSource("c", 0, std::nullopt, 0, 8000), 800'000},
        {"rate 300 counts as 240", playRulesSource("d", 0, playRulesVideo(100, 10, 300)), 240'000},
        {"rate 10 counts as 12", playRulesSource("e", 0, playRulesVideo(100, 10, 10)), 12'000},
        {"source rate when the video has none", playRulesSource("f", 0, playRulesVideo(100, 10, 0), 50), 50'000},
        {"24 when neither has one", playRulesSource("g", 0, playRulesVideo(100, 10, 0), 0), 24'000},
        {"h265 is HEVC, dv is not SDR", playRulesSource("h", 0, playRulesVideo(100, 10, 20, "h265", "dv")),
         100 * 10 * 20 * 1.15 * 1.3},
        {"zero width uses the bit rate", playRulesSource("i", 0, playRulesVideo(0, 1080, 24), 0, 5), 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The weights 1.15 and 1.3 have no exact binary form, so the loads are compared with a
        // small tolerance.
        EXPECT_NEAR(decodeDifficulty(row.source), row.load, 1e-6);
    }
}

TEST(QualityMenu, LabelsAndOrdersTheEntries) {
    // The size is 12 × 1024³ bytes, which the label shows as "12 GB"; units of 1000 would give a
    // different figure.
    PlaySource hdr = playRulesSource("hdr", 12'884'901'888, playRulesVideo(3840, 2160, 24, "hevc", "hdr10"), 24);
    hdr.variant = SourceVariant::hdr;
    PlaySource hls = playRulesSource("hls", 0, playRulesVideo(1920, 1080, 60), 60);
    hls.kind = SourceKind::hls;
    PlaySource dv = playRulesSource("dv", 5, playRulesVideo(3840, 2160, 24, "hevc", "dv"));
    PlaySource sizeless = playRulesSource("plain");
    VariantOption hdrOption = playRulesOption(hdr, SourceFit::heavy);
    hdrOption.label = QStringLiteral("HDR");
    VariantOption hlsOption = playRulesOption(hls, SourceFit::good, true);
    VariantOption sizelessOption = playRulesOption(sizeless);
    sizelessOption.label = QStringLiteral("Bản gốc");
    // The option's label leads, then resolution and size. The rate of 24 is left out, while the 60
    // of the next option is shown.
    EXPECT_EQ(variantOptionLabel(hdrOption), QStringLiteral("HDR · 4K · 12 GB"));
    // With no label set, an HLS source is introduced by its kind. Its size of 0 adds no part, and
    // the note on adjustable subtitles closes the line.
    EXPECT_EQ(variantOptionLabel(hlsOption), QStringLiteral("HLS · 1080p · 60 FPS · phụ đề chỉnh được"));
    // A source without video facts, size or rate adds nothing, so the label stands alone with no
    // trailing separator.
    EXPECT_EQ(variantOptionLabel(sizelessOption), QStringLiteral("Bản gốc"));

    VariantSelection selection;
    // The automatic option is put last and an unsupported one in the middle, to show that the
    // menu's first entry does not depend on list order and that unsupported options are dropped.
    // The heavy one stays.
    selection.options = {hdrOption, playRulesOption(dv, SourceFit::unsupported), hlsOption};
    const QList<PlayerVariantOption> menu = playerVariantOptions(selection);
    ASSERT_EQ(menu.size(), 3);
    // The first entry has the fixed id "auto" and no kind, and borrows the label of the option
    // marked isAuto. That same option is still listed under its own id further down.
    EXPECT_EQ(menu[0], (PlayerVariantOption{QStringLiteral("auto"),
                                            QStringLiteral("Tự động · HLS · 1080p · 60 FPS · phụ đề chỉnh được"),
                                            std::nullopt}));
    EXPECT_EQ(menu[1], (PlayerVariantOption{QStringLiteral("hdr"), QStringLiteral("HDR · 4K · 12 GB"), SourceKind::mkv}));
    EXPECT_EQ(menu[2].id, QStringLiteral("hls"));

    VariantSelection allUnsupported;
    allUnsupported.options = {playRulesOption(dv, SourceFit::unsupported)};
    // With nothing playable the menu still holds the automatic entry, without the name of a source
    // behind it.
    EXPECT_EQ(playerVariantOptions(allUnsupported),
              (QList<PlayerVariantOption>{{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt}}));
}

// A pick is remembered as traits, not as an id, so it can be applied to another episode whose
// sources have other ids. The frame rate joins those traits only when the list offers a high rate
// to choose against.
TEST(RememberedPick, StoresFrameRateOnlyWhereHighRatesExist) {
    PlaySource slow = playRulesSource("slow", 0, std::nullopt, 24);
    slow.variant = SourceVariant::hdr;
    PlaySource fast = playRulesSource("fast", 0, std::nullopt, 60);
    fast.kind = SourceKind::hls;
    const QList<PlaySource> mixed{slow, fast};
    const QList<PlaySource> slowOnly{slow};

    // Both the automatic entry and an id that is not in the list give an empty choice, so neither
    // pins a variant, kind or rate.
    EXPECT_EQ(choiceForOption(QStringLiteral("auto"), mixed), VariantChoice{});
    EXPECT_EQ(choiceForOption(QStringLiteral("missing"), mixed), VariantChoice{});
    EXPECT_EQ(choiceForOption(QStringLiteral("slow"), mixed),
              (VariantChoice{SourceVariant::hdr, SourceKind::mkv, qint64(24)}));
    EXPECT_EQ(choiceForOption(QStringLiteral("fast"), mixed),
              (VariantChoice{SourceVariant::standard, SourceKind::hls, qint64(60)}));
    // The same source as above, but with no 60 beside it: picking 24 says nothing about rates, so
    // none is stored.
    EXPECT_EQ(choiceForOption(QStringLiteral("slow"), slowOnly),
              (VariantChoice{SourceVariant::hdr, SourceKind::mkv, std::nullopt}));

    // The result has three states. No value means the pick tells nothing about high rates, which
    // is not the same as false, a pick of 24 where 60 was on offer.
    EXPECT_EQ(highFrameRatePreferenceAfter(QStringLiteral("auto"), mixed), std::nullopt);
    EXPECT_EQ(highFrameRatePreferenceAfter(QStringLiteral("missing"), mixed), std::nullopt);
    EXPECT_EQ(highFrameRatePreferenceAfter(QStringLiteral("fast"), mixed), true);
    EXPECT_EQ(highFrameRatePreferenceAfter(QStringLiteral("slow"), mixed), false);
    EXPECT_EQ(highFrameRatePreferenceAfter(QStringLiteral("slow"), slowOnly), std::nullopt);
}

// Loads follow the pixels here, as all rates are 24 and codec and range are neutral: big
// 199,065,600, both mids 49,766,400, small 22,118,400, tiny 5,529,600 and sizeless 1,382,400.
// Sizes rank differently, because sizeless has 0 and tiny is unsupported, which lets the load rule
// and the size rule give different answers.
TEST(Fallbacks, PickTheNextEasierOrSmallerSource) {
    const PlaySource big = playRulesSource("big", 9000, playRulesVideo(3840, 2160, 24));
    const PlaySource midA = playRulesSource("midA", 4000, playRulesVideo(1920, 1080, 24));
    const PlaySource midB = playRulesSource("midB", 4000, playRulesVideo(1920, 1080, 24));
    const PlaySource small = playRulesSource("small", 1000, playRulesVideo(1280, 720, 24));
    const PlaySource unsupportedTiny = playRulesSource("tiny", 10, playRulesVideo(640, 360, 24));
    const PlaySource sizeless = playRulesSource("sizeless", 0, playRulesVideo(320, 180, 24));
    VariantSelection selection;
    selection.options = {playRulesOption(big), playRulesOption(midA), playRulesOption(midB), playRulesOption(small),
                         playRulesOption(unsupportedTiny, SourceFit::unsupported), playRulesOption(sizeless)};

    // Equal loads and equal sizes: the earlier option.
    EXPECT_EQ(idOrNone(decodeFallbackSource(big, selection)), QStringLiteral("midA"));
    // The next step down must be strictly easier: midB has the same load as midA and is passed
    // over for small.
    EXPECT_EQ(idOrNone(decodeFallbackSource(midA, selection)), QStringLiteral("small"));
    EXPECT_EQ(idOrNone(decodeFallbackSource(sizeless, selection)), QStringLiteral("(none)"));
    // Both mids are smaller than 9000 too, yet small with 1000 is chosen. The unsupported source
    // of 10 bytes is not considered.
    EXPECT_EQ(idOrNone(lighterSourceThan(big, selection)), QStringLiteral("small"));
    EXPECT_EQ(idOrNone(lighterSourceThan(small, selection)), QStringLiteral("(none)"));  // size 0 never counts
    // A current source of size 0 gives nothing to compare with, so no source counts as lighter.
    EXPECT_EQ(idOrNone(lighterSourceThan(sizeless, selection)), QStringLiteral("(none)"));

    VariantSelection bigAndMid;
    bigAndMid.options = {playRulesOption(big), playRulesOption(midA)};
    EXPECT_EQ(idOrNone(lighterSourceThan(big, bigAndMid)), QStringLiteral("midA"));

    // For big the decode rule answers midA, so getting small shows that the lighter source is
    // tried first.
    EXPECT_EQ(idOrNone(errorFallbackSource(big, selection)), QStringLiteral("small"));      // lighter
    // Sizeless has neither a lighter nor an easier source, which leaves the first option that is
    // not the current one.
    EXPECT_EQ(idOrNone(errorFallbackSource(sizeless, selection)), QStringLiteral("big"));   // first other
    VariantSelection easierOnly;
    easierOnly.options = {playRulesOption(big), playRulesOption(sizeless)};
    EXPECT_EQ(idOrNone(errorFallbackSource(big, easierOnly)), QStringLiteral("sizeless"));  // decode fall-back
    VariantSelection onlyCurrent;
    onlyCurrent.options = {playRulesOption(big), playRulesOption(unsupportedTiny, SourceFit::unsupported)};
    // An unsupported source is not used even as the last resort.
    EXPECT_EQ(idOrNone(errorFallbackSource(big, onlyCurrent)), QStringLiteral("(none)"));
}

// The server is asked when there is no pick, or when the pick is Dolby Vision without a profile. A
// stored choice overrides the second case, so the viewer's own pick is kept. A source without
// video facts stays with the local pick.
TEST(ServerPick, DependsOnThePickItsOriginAndDolbyVisionProfile) {
    SourceVideo dvVideo = playRulesVideo(3840, 2160, 24, "hevc", "dv");
    SourceVideo dvWithProfile = dvVideo;
    dvWithProfile.dvProfile = QStringLiteral("8.1");
    const struct {
        const char* name;
        std::optional<PlaySource> picked;
        bool fromChoice;
        bool serverPicks;
    } rows[] = {
        {"no pick", std::nullopt, false, true},
        {"dv without profile", playRulesSource("dv", 0, dvVideo), false, true},
        {"dv without profile, stored choice", playRulesSource("dv", 0, dvVideo), true, false},
        {"dv with profile", playRulesSource("dv", 0, dvWithProfile), false, false},
        {"sdr", playRulesSource("sdr", 0, playRulesVideo(1920, 1080, 24)), false, false},
        {"no video facts", playRulesSource("plain"), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VariantSelection selection;
        // The options stay empty in every row, so the answer rests on the pick and its origin
        // alone.
        selection.picked = row.picked;
        selection.fromChoice = row.fromChoice;
        EXPECT_EQ(needsServerPick(selection), row.serverPicks);
    }
}

// Codes are matched exactly: "NETWORK" has its own title, while "network" and an empty code get
// the general one. NETWORK and TIMEOUT share a title.
TEST(WatchTexts, FailureTitlesNetworkCodesAndMirrorMessage) {
    const struct {
        const char* code;
        const char* title;
    } rows[] = {{"NO_SOURCE", "Tập này chưa có bản phát phù hợp"}, {"NOT_FOUND", "Không tìm thấy tập phim"},
                {"NETWORK", "Không kết nối được máy chủ"},        {"TIMEOUT", "Không kết nối được máy chủ"},
                {"RATE_LIMITED", "Bạn mở phim quá nhanh"},         {"network", "Không mở được phim"},
                {"", "Không mở được phim"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(playFailedTitle(QString::fromUtf8(row.code)), QString::fromUtf8(row.title));
    }
    EXPECT_TRUE(isNetworkCode(QStringLiteral("TIMEOUT")));
    EXPECT_FALSE(isNetworkCode(QStringLiteral("Network")));
    // A failure may come without a code, and that does not count as a network failure.
    EXPECT_FALSE(isNetworkCode(std::nullopt));
    PlayMirror mirror;
    mirror.label = QStringLiteral("Máy chủ 2");
    EXPECT_EQ(mirrorSwitchedMessage(mirror), QStringLiteral("Đã chuyển sang máy phát Máy chủ 2"));
}

TEST(EpisodesAndTracks, NextEpisodeAudioAndFrameRateMatch) {
    MovieDetail detail;
    detail.episodes = {Episode{QStringLiteral("e1")}, Episode{QStringLiteral("e2")}};
    // Checked with ASSERT because the next line reads through the optional.
    ASSERT_TRUE(nextEpisodeOf(detail, QStringLiteral("e1")));
    EXPECT_EQ(nextEpisodeOf(detail, QStringLiteral("e1"))->id, QStringLiteral("e2"));
    EXPECT_FALSE(nextEpisodeOf(detail, QStringLiteral("e2")));
    // An id that is not in the list has no next episode, just as the last one has none; it does
    // not start again at the first.
    EXPECT_FALSE(nextEpisodeOf(detail, QStringLiteral("e9")));

    const AudioTrackInfo original{QStringLiteral("1"), QStringLiteral("English"), QStringLiteral("en")};
    const AudioTrackInfo voiceOver{QStringLiteral("2"), QStringLiteral("Thuyết minh"), QStringLiteral("vi")};
    EXPECT_EQ(preferredAudioTrackFor({original, voiceOver}, AudioPreference::dub), voiceOver);
    // When no dubbed track exists the result is empty and not the first track.
    EXPECT_EQ(preferredAudioTrackFor({original}, AudioPreference::dub), std::nullopt);
    // Asking for the original also gives no track, even with the English one present.
    EXPECT_EQ(preferredAudioTrackFor({original, voiceOver}, AudioPreference::original), std::nullopt);

    // The device default is passed on as "no value", kept apart from an explicit false for off.
    EXPECT_EQ(matchFrameRateArg(FrameRateMatch::deviceDefault), std::nullopt);
    EXPECT_EQ(matchFrameRateArg(FrameRateMatch::on), true);
    EXPECT_EQ(matchFrameRateArg(FrameRateMatch::off), false);
}

TEST(PlaybackRequestOf, TakesTheGrantAndTheTarget) {
    PlayGrant grant;
    // The fractional bit rate here and the fractional resume position below are chosen to show how
    // each becomes a whole number.
    grant.source = playRulesSource("s1", 0, std::nullopt, 60, 4999.5);
    grant.source.variant = SourceVariant::hdr;
    grant.source.kind = SourceKind::hls;
    grant.url = QStringLiteral("https://cdn.test/s1/master.m3u8");
    grant.subtitleUrl = QStringLiteral("https://cdn.test/s1/sub.vtt");
    grant.resumeSec = 61.9;
    grant.thumbnails = PlaybackThumbnails{QStringLiteral("https://cdn.test/s.png"), QStringLiteral("https://cdn.test/t.vtt")};
    PlaybackTarget target;
    target.movieId = QStringLiteral("m1");
    target.episodeId = QStringLiteral("e1");
    target.title = QStringLiteral("Phim");
    target.episodeTitle = QStringLiteral("Tập 1");
    target.skipIntroSec = 90;
    target.autoplayNext = true;
    const QMap<QString, QString> headers{{QStringLiteral("Referer"), QStringLiteral("https://korvanta.test/")}};

    const PlaybackRequest request = playbackRequestOf(grant, target, headers);
    EXPECT_EQ(request.movieId, QStringLiteral("m1"));
    EXPECT_EQ(request.episodeId, QStringLiteral("e1"));
    EXPECT_EQ(request.sourceId, QStringLiteral("s1"));
    EXPECT_EQ(request.kind, SourceKind::hls);
    EXPECT_EQ(request.url, grant.url);
    EXPECT_EQ(request.subtitleUrl, grant.subtitleUrl);
    // The resume position is cut down, 61.9 to 61, whereas the bit rate of 4999.5 goes up to 5000.
    EXPECT_EQ(request.resumeSec, 61);
    EXPECT_EQ(request.skipIntroSec, 90);
    // The text is built from the variant and the source's own rate. The source has no video facts,
    // so no resolution appears.
    EXPECT_EQ(request.variant, QStringLiteral("HDR · 60 FPS"));
    EXPECT_EQ(request.headers, headers);
    EXPECT_EQ(request.bitrateKbps, 5000);
    // The target asks for autoplay and the grant carries thumbnails, yet neither is copied, and
    // the variants stay empty. A caller that wants them in the request has to fill them in
    // afterwards.
    EXPECT_FALSE(request.autoplayNext);
    EXPECT_FALSE(request.thumbnails);
    EXPECT_TRUE(request.variants.isEmpty());
}

}  // namespace

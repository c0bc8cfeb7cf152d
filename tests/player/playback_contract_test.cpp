// The player vocabulary: the address rules, the request check, request copies, gesture
// settings, and the readers of play grants and start results.
#include "core/network/api_exception.h"
#include "core/player/play_grant.h"
#include "core/player/play_start_result.h"
#include "core/player/playback_address_rules.h"
#include "core/player/playback_request.h"
#include "json_text.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimeZone>

#include <stdexcept>

using namespace kx;

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

struct UrlCase {
    const char* url;
    bool allowed;
};

TEST(PlaybackUrlRule, AllowsHttpsAndTheAppsOwnLoopbackServersOnly) {
    const UrlCase cases[] = {
        {"https://cdn.korvanta.test/v/1/master.m3u8?t=abc", true},
        {"https://cdn.korvanta.test", true},
        {"HTTPS://cdn.korvanta.test/x", true},
        {"https://cdn.korvanta.test:8443/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.0.0.1:65535/offline/1.mkv", true},
        {"", false},
        {"http://cdn.korvanta.test/x", false},
        {"http://localhost:8080/x", false},
        {"http://127.0.0.1/x", false},   // no port
        {"http://127.0.0.1:/x", false},  // port left empty
        {"http://127.0.0.1:0/x", false},
        {"http://127.0.0.1:65536/x", false},
        {"http://127.0.0.1:8080", false},  // empty path
        {"http://127.1:8080/x", false},    // the same address, written otherwise
        {"http://[::1]:8080/x", false},
        {"https://user@cdn.korvanta.test/x", false},
        {"https://user:secret@cdn.korvanta.test/x", false},
        {"http://user@127.0.0.1:8080/x", false},
        {"https:///x", false},
        {"https:cdn.korvanta.test/x", false},
        {"//cdn.korvanta.test/x", false},
        {"cdn.korvanta.test/x", false},
        {"https://cdn.korvanta.test/a b", false},
        {"https://cdn.korvanta.test/a\u00A0b", false},  // no-break space
        {"https://cdn.korvanta.test/a\u2003b", false},  // em space
        {"https://cdn.korvanta.test/a\u3000b", false},  // ideographic space
        {"https://cdn.korvanta.test/a\u2028b", false},  // line separator
        {"https://cdn.korvanta.test/a\uFEFFb", false},  // byte-order mark
        {"https://cdn.korvanta.test/a\tb", false},
        {"https://cdn.korvanta.test/x\n", false},
        {"https://cdn.korvanta.test/a\\b", false},
        {"https://cdn.korvanta.test/a\177b", false},  // DEL
        {"https://cdn.korvanta.test/a\001b", false},
        {"https://cdn.korvanta.test/%zz", false},
        {"https://cdn.korvanta.test/a|b", false},
        {"ftp://cdn.korvanta.test/x", false},
        {"file:///etc/passwd", false},
        {"data:text/plain,x", false},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(isAllowedPlaybackUrl(utf8(c.url)), c.allowed) << c.url;
}

TEST(AppSubtitleFile, AcceptsOnlyTheStylersOwnFiles) {
    const UrlCase cases[] = {
        {"/tmp/korvanta-sub/sub-1712345678-3.ass", true},
        {"/korvanta-sub/sub-1-2.ass", true},
        {"C:\\Users\\an\\AppData\\Local\\Temp\\korvanta-sub\\sub-1-2.ass", true},
        {"C:\\korvanta-sub\\sub-1-2.ass", true},
        {"", false},
        {"/tmp/../korvanta-sub/sub-1-2.ass", false},
        {"/tmp/./korvanta-sub/sub-1-2.ass", false},
        {"/tmp/korvanta-sub/../korvanta-sub/sub-1-2.ass", false},
        {"C:\\Temp\\..\\korvanta-sub\\sub-1-2.ass", false},
        {"//server/korvanta-sub/sub-1-2.ass", false},
        {"/tmp/other/sub-1-2.ass", false},
        {"/tmp/Korvanta-sub/sub-1-2.ass", false},
        {"/tmp/korvanta-sub/sub-12.ass", false},  // one group of digits
        {"/tmp/korvanta-sub/sub--2.ass", false},
        {"/tmp/korvanta-sub/sub-1-2.srt", false},
        {"/tmp/korvanta-sub/sub-1-2.ass.txt", false},
        {"/tmp/korvanta-sub/sub-\uFF11-2.ass", false},  // a full-width digit
        {"/tmp/korvanta-sub/sub-1-2.ass\n", false},
        {"/sub-1-2.ass", false},                  // two segments
        {"C:\\sub-1-2.ass", false},               // two segments
        {"C:\\korvanta-sub/sub-1-2.ass", false},  // a drive path with "/"
        {"C:/korvanta-sub/sub-1-2.ass", false},
        {"korvanta-sub/sub-1-2.ass", false},
        {"file:///tmp/korvanta-sub/sub-1-2.ass", false},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(isAppSubtitleFile(utf8(c.url)), c.allowed) << c.url;
}

PlaybackRequest sampleRequest() {
    PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QStringLiteral("e1");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::hls;
    request.url = QStringLiteral("https://cdn.korvanta.test/e1/master.m3u8");
    request.title = QStringLiteral("Phim");
    request.episodeTitle = QStringLiteral("Tập 1");
    request.variant = QStringLiteral("HDR · 60 FPS");
    return request;
}

struct RequestCase {
    const char* name;
    PlaybackRequest request;
    std::optional<QString> withoutAppFiles;
    std::optional<QString> withAppFiles;
};

TEST(PlaybackRequestCheck, NamesTheFirstProblemInBothModes) {
    const QString appFile = QStringLiteral("/tmp/korvanta-sub/sub-1-2.ass");
    const QString service = QStringLiteral("https://cdn.korvanta.test/e1/vi.ass");
    const QString badUrl = badPlaybackUrlMessage;
    const QString badSub = badSubtitleUrlMessage;
    const auto with = [](PlaybackRequest request, auto change) {
        change(request);
        return request;
    };
    const RequestCase cases[] = {
        {"plain", sampleRequest(), std::nullopt, std::nullopt},
        {"bad stream address", with(sampleRequest(), [](auto& r) { r.url = QStringLiteral("http://cdn.test/x"); }),
         badUrl, badUrl},
        {"stream address wins over subtitle",
         with(sampleRequest(),
              [](auto& r) {
                  r.url = QString();
                  r.subtitleUrl = QStringLiteral("ftp://x/y");
              }),
         badUrl, badUrl},
        {"service subtitle", with(sampleRequest(), [&](auto& r) { r.subtitleUrl = service; }), std::nullopt,
         std::nullopt},
        {"app subtitle file", with(sampleRequest(), [&](auto& r) { r.subtitleUrl = appFile; }), badSub, std::nullopt},
        {"empty subtitle", with(sampleRequest(), [](auto& r) { r.subtitleUrl = QString(); }), std::nullopt,
         std::nullopt},
        {"other local file", with(sampleRequest(), [](auto& r) { r.subtitleUrl = QStringLiteral("/etc/passwd"); }),
         badSub, badSub},
        {"always-on service address", with(sampleRequest(), [&](auto& r) { r.alwaysOnSubtitleUrl = service; }), badSub,
         badSub},
        {"always-on app file", with(sampleRequest(), [&](auto& r) { r.alwaysOnSubtitleUrl = appFile; }), std::nullopt,
         std::nullopt},
        {"empty always-on", with(sampleRequest(), [](auto& r) { r.alwaysOnSubtitleUrl = QString(); }), std::nullopt,
         std::nullopt},
        {"split halves and thumbnails are not examined",
         with(sampleRequest(),
              [](auto& r) {
                  r.dialogSubtitleUrl = QStringLiteral("not an address");
                  r.infoSubtitleUrl = QStringLiteral("C:\\x");
                  r.thumbnails = PlaybackThumbnails{QStringLiteral("ftp://a"), QStringLiteral("b")};
              }),
         std::nullopt, std::nullopt},
    };
    for (const RequestCase& c : cases) {
        EXPECT_EQ(playbackRequestProblem(c.request), c.withoutAppFiles) << c.name;
        EXPECT_EQ(playbackRequestProblem(c.request, true), c.withAppFiles) << c.name;
    }
}

TEST(PlaybackRequestCopy, TellsALeftOutFieldFromOneSetToNone) {
    PlaybackRequest request = sampleRequest();
    request.subtitleUrl = QStringLiteral("https://cdn.korvanta.test/vi.ass");
    request.lighterVariantId = QStringLiteral("s0");
    request.thumbnails = PlaybackThumbnails{QStringLiteral("https://a/s.jpg"), QStringLiteral("https://a/t.vtt")};
    request.resumeSec = 90;

    EXPECT_EQ(request.copyWith({}), request);

    const PlaybackRequest cleared = request.copyWith({.subtitleUrl = std::nullopt, .thumbnails = std::nullopt});
    EXPECT_EQ(cleared.subtitleUrl, std::nullopt);
    EXPECT_EQ(cleared.thumbnails, std::nullopt);
    EXPECT_EQ(cleared.url, request.url);
    EXPECT_EQ(cleared.lighterVariantId, request.lighterVariantId);
    EXPECT_EQ(cleared.resumeSec, 90);

    const PlaybackRequest moved =
        request.copyWith({.url = QStringLiteral("https://m2.korvanta.test/e1/master.m3u8"),
                          .resumeSec = 120,
                          .lighterVariantId = QStringLiteral("s2"),
                          .alwaysOnSubtitleUrl = QStringLiteral("/t/korvanta-sub/sub-1-1.ass")});
    PlaybackRequest expected = request;
    expected.url = QStringLiteral("https://m2.korvanta.test/e1/master.m3u8");
    expected.resumeSec = 120;
    expected.lighterVariantId = QStringLiteral("s2");
    expected.alwaysOnSubtitleUrl = QStringLiteral("/t/korvanta-sub/sub-1-1.ass");
    EXPECT_EQ(moved, expected);
}

TEST(PlayerGestureSettingsForm, NormalisesTheStepInJsonTextEqualityAndHash) {
    PlayerGestureSettings odd;
    odd.storedSeekStepSec = 7;
    EXPECT_EQ(odd.seekStepSec(), 10);
    EXPECT_EQ(odd, PlayerGestureSettings());
    EXPECT_EQ(qHash(odd, 3), qHash(PlayerGestureSettings(), 3));
    EXPECT_EQ(odd.toJson().value(QStringLiteral("gestureSeekStepSec")).toInt(), 10);

    PlayerGestureSettings custom;
    custom.storedSeekStepSec = 30;
    custom.gestureBrightness = false;
    EXPECT_NE(custom, PlayerGestureSettings());
    EXPECT_EQ(custom.toJson(), kxtest::jsonObject(R"({"gestureSeekStepSec": 30, "gestureVolume": true,
        "gestureBrightness": false, "gestureHoldSpeed": true})"));
    EXPECT_EQ(custom.toString(),
              QStringLiteral("PlayerGestureSettings({\"gestureSeekStepSec\":30,\"gestureVolume\":true,"
                             "\"gestureBrightness\":false,\"gestureHoldSpeed\":true})"));
}

TEST(PlayerVocabulary, TextAndJsonForms) {
    EXPECT_EQ(toString(PlayerState::playing), QStringLiteral("PlayerState.playing"));
    EXPECT_EQ(toString(SourceKind::hls), QStringLiteral("SourceKind.hls"));
    EXPECT_EQ(toString(AudioPreference::dub), QStringLiteral("AudioPreference.dub"));
    EXPECT_EQ(toString(SourceVariant::h264), QStringLiteral("SourceVariant.h264"));
    EXPECT_EQ((PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt}).toJson(),
              kxtest::jsonObject(R"({"id": "auto", "label": "Tự động"})"));
    EXPECT_EQ((PlayerVariantOption{QStringLiteral("s1"), QStringLiteral("HDR"), SourceKind::mkv}).toJson(),
              kxtest::jsonObject(R"({"id": "s1", "label": "HDR", "kind": "mkv"})"));
}

// ------------------------------------------------------------------ play grants

QJsonObject grantJson(const char* extra = "") {
    const QByteArray text = QByteArray(R"({"source": {"id": "s1", "kind": "hls"},
        "url": "https://cdn.korvanta.test/e1/master.m3u8")") +
                            extra + "}";
    return QJsonDocument::fromJson(text).object();
}

PlayGrant grantOf(const char* extra) {
    const std::optional<PlayGrant> grant = PlayGrant::fromJson(grantJson(extra));
    if (!grant)
        throw std::runtime_error(std::string("no grant for ") + extra);
    return *grant;
}

TEST(PlayGrantReader, ReadsAFullGrant) {
    const PlayGrant grant = PlayGrant::fromJson(kxtest::jsonObject(R"({
        "source": {"id": "s1", "kind": "mkv", "variant": "hdr", "fps": 59.94, "sizeBytes": 1073741824.9,
                   "durationSec": 1440.5, "bitrateAvgKbps": 8000.5,
                   "video": {"codec": "HEVC", "width": 3840.7, "height": 2160, "fps": 23.976,
                             "range": "hdr10", "dvProfile": ""},
                   "audio": [{"lang": "ja"}], "hasSubtitle": true},
        "url": "https://cdn.korvanta.test/e1/v.mkv",
        "subtitleUrl": "https://cdn.korvanta.test/e1/vi.ass",
        "dialogSubtitleUrl": "https://cdn.korvanta.test/e1/d.ass",
        "infoSubtitleUrl": "https://cdn.korvanta.test/e1/i.ass",
        "thumbnails": {"sprite": "https://cdn.korvanta.test/s.jpg", "vtt": "https://cdn.korvanta.test/t.vtt"},
        "expiresAt": 1767225600, "signed": true, "heartbeatSec": 20, "resumeSec": 61.5,
        "mirrors": [{"id": "m1", "label": "Máy 1", "base": "https://m1.korvanta.test"}]})"))
                                .value();
    PlaySource source;
    source.id = QStringLiteral("s1");
    source.kind = SourceKind::mkv;
    source.variant = SourceVariant::hdr;
    source.fps = 59;
    source.sizeBytes = 1073741824;
    source.durationSec = 1440.5;
    source.bitrateAvgKbps = 8000.5;
    source.video = SourceVideo{QStringLiteral("hevc"), 3840, 2160, 23.976, QStringLiteral("hdr10"), std::nullopt};
    EXPECT_EQ(grant.source, source);
    EXPECT_TRUE(grant.source.video->isHevc());
    EXPECT_EQ(grant.subtitleUrl, QStringLiteral("https://cdn.korvanta.test/e1/vi.ass"));
    EXPECT_EQ(grant.dialogSubtitleUrl, QStringLiteral("https://cdn.korvanta.test/e1/d.ass"));
    EXPECT_EQ(grant.infoSubtitleUrl, QStringLiteral("https://cdn.korvanta.test/e1/i.ass"));
    ASSERT_TRUE(grant.thumbnails);
    EXPECT_EQ(grant.thumbnails->vtt, QStringLiteral("https://cdn.korvanta.test/t.vtt"));
    EXPECT_EQ(grant.expiresAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_TRUE(grant.isSigned);
    EXPECT_EQ(grant.heartbeatSec, 20);
    EXPECT_EQ(grant.resumeSec, 61.5);
    ASSERT_EQ(grant.mirrors.size(), 1);
    EXPECT_EQ(grant.mirrors[0].label, QStringLiteral("Máy 1"));
    EXPECT_EQ(grant.copyWith(5).resumeSec, 5);
    EXPECT_EQ(grant.copyWith(5).url, grant.url);
}

TEST(PlayGrantReader, LenientMembersTakeTheirDefaults) {
    struct HeartbeatCase {
        const char* extra;
        qint64 heartbeatSec;
    };
    for (const HeartbeatCase& c : {HeartbeatCase{"", 30},
                                   {R"(, "heartbeatSec": 0)", 30},
                                   {R"(, "heartbeatSec": -5)", 30},
                                   {R"(, "heartbeatSec": "30")", 30},
                                   {R"(, "heartbeatSec": 0.5)", 30},
                                   {R"(, "heartbeatSec": 12.9)", 12},
                                   {R"(, "heartbeatSec": 1)", 1},
                                   {R"(, "heartbeatSec": null)", 30}})
        EXPECT_EQ(grantOf(c.extra).heartbeatSec, c.heartbeatSec) << c.extra;

    const PlayGrant bare = grantOf("");
    EXPECT_EQ(bare.subtitleUrl, std::nullopt);
    EXPECT_EQ(bare.expiresAt, std::nullopt);
    EXPECT_FALSE(bare.isSigned);
    EXPECT_EQ(bare.resumeSec, 0);
    EXPECT_TRUE(bare.mirrors.isEmpty());
    EXPECT_EQ(bare.source.variant, SourceVariant::standard);
    EXPECT_EQ(bare.source.video, std::nullopt);

    EXPECT_EQ(grantOf(R"(, "expiresAt": "2026-01-01T00:00:00Z")").expiresAt, std::nullopt);
    EXPECT_EQ(grantOf(R"(, "expiresAt": 1e300)").expiresAt, std::nullopt);
    EXPECT_EQ(grantOf(R"(, "expiresAt": 1767225600.25)").expiresAt,
              QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 250), QTimeZone::utc()));
    EXPECT_FALSE(grantOf(R"(, "signed": "true")").isSigned);
    EXPECT_FALSE(grantOf(R"(, "signed": 1)").isSigned);
    EXPECT_EQ(grantOf(R"(, "subtitleUrl": "")").subtitleUrl, std::nullopt);
    EXPECT_EQ(grantOf(R"(, "resumeSec": "61")").resumeSec, 0);

    // The split halves come together or not at all.
    const PlayGrant halfSplit = grantOf(R"(, "dialogSubtitleUrl": "https://a/d.ass", "infoSubtitleUrl": "")");
    EXPECT_EQ(halfSplit.dialogSubtitleUrl, std::nullopt);
    EXPECT_EQ(halfSplit.infoSubtitleUrl, std::nullopt);

    // Thumbnails must pass the address rule.
    EXPECT_EQ(grantOf(R"(, "thumbnails": {"sprite": "https://a/s.jpg", "vtt": "http://a/t.vtt"})").thumbnails,
              std::nullopt);
    EXPECT_EQ(grantOf(R"(, "thumbnails": {"sprite": "https://a/s.jpg"})").thumbnails, std::nullopt);
    EXPECT_EQ(grantOf(R"(, "thumbnails": "https://a/s.jpg")").thumbnails, std::nullopt);
}

TEST(PlayGrantReader, SourceVariantsAndVideoFacts) {
    struct VariantCase {
        const char* variant;
        SourceVariant expected;
    };
    for (const VariantCase& c : {VariantCase{R"("sdr")", SourceVariant::sdr},
                                 {R"("hq")", SourceVariant::hq},
                                 {R"("dv")", SourceVariant::dv},
                                 {R"("h264")", SourceVariant::h264},
                                 {R"("HDR")", SourceVariant::standard},
                                 {R"("4k")", SourceVariant::standard},
                                 {R"(3)", SourceVariant::standard},
                                 {R"(null)", SourceVariant::standard}}) {
        const QByteArray json = QByteArray(R"({"id": "s", "kind": "mkv", "variant": )") + c.variant + "}";
        EXPECT_EQ(PlaySource::fromJson(QJsonDocument::fromJson(json).object())->variant, c.expected) << c.variant;
    }

    const SourceVideo bare = SourceVideo::fromJson(QJsonObject()).value();
    EXPECT_EQ(bare, (SourceVideo{QString(), 0, 0, 0, QStringLiteral("sdr"), std::nullopt}));
    const SourceVideo odd =
        SourceVideo::fromJson(kxtest::jsonObject(R"({"codec": 5, "height": "1080", "range": "", "dvProfile": "5"})"))
            .value();
    EXPECT_EQ(odd.codec, QString());
    EXPECT_EQ(odd.height, 0);
    EXPECT_EQ(odd.range, QString());
    EXPECT_TRUE(odd.isDvProfile5());
    EXPECT_EQ(SourceVideo::fromJson(QJsonValue(QStringLiteral("{}"))), std::nullopt);
}

TEST(PlayGrantReader, RefusesAGrantWithoutAUsableSourceOrAddress) {
    const char* refused[] = {
        R"({"source": {"id": "s1", "kind": "MKV"}, "url": "https://a/x"})",
        R"({"source": {"id": "s1", "kind": "dash"}, "url": "https://a/x"})",
        R"({"source": {"id": "", "kind": "mkv"}, "url": "https://a/x"})",
        R"({"source": {"id": 7, "kind": "mkv"}, "url": "https://a/x"})",
        R"({"source": "s1", "url": "https://a/x"})",
        R"({"source": {"id": "s1", "kind": "mkv"}, "url": ""})",
        R"({"source": {"id": "s1", "kind": "mkv"}, "url": 5})",
        R"({"source": {"id": "s1", "kind": "mkv"}})",
    };
    for (const char* json : refused) {
        EXPECT_EQ(PlayGrant::fromJson(kxtest::jsonObject(json)), std::nullopt) << json;
        EXPECT_EQ(playStartResultOfAnswer(kxtest::jsonObject(json)),
                  PlayStartResult(PlayStartFailed{QStringLiteral("BAD_RESPONSE"),
                                                  QStringLiteral("Phản hồi không hợp lệ."), 0, std::nullopt}))
            << json;
    }
    // The stream address itself is the engine's to judge.
    EXPECT_TRUE(PlayGrant::fromJson(kxtest::jsonObject(R"({"source": {"id": "s1", "kind": "mkv"}, "url": "x"})")));
}

TEST(PlayMirrorReader, KeepsCleanHttpsBasesOncePerId) {
    const QList<PlayMirror> mirrors = PlayMirror::listFromJson(QJsonDocument::fromJson(R"([
        {"id": "a", "label": "  Máy A  ", "base": "https://a.korvanta.test///"},
        {"id": " a ", "base": "https://dup.korvanta.test"},
        {"id": " b ", "label": "   ", "base": " https://b.korvanta.test/hls/ "},
        {"id": "c", "base": "https://c.korvanta.test/x?token=1"},
        {"id": "d", "base": "https://d.korvanta.test?"},
        {"id": "e", "base": "https://e.korvanta.test/#top"},
        {"id": "f", "base": "http://f.korvanta.test"},
        {"id": "g", "base": "http://127.0.0.1:8080/x"},
        {"id": "h", "base": "https://"},
        {"id": "i", "base": "///"},
        {"id": "j", "base": "https://j.korvanta.test/a b"},
        {"id": "   ", "base": "https://k.korvanta.test"},
        {"id": 3, "base": "https://l.korvanta.test"},
        {"id": "m", "base": 5},
        "https://n.korvanta.test",
        {"id": "o", "base": "https://o.korvanta.test"}
    ])")
                                                                   .array());
    const QList<PlayMirror> expected = {
        {QStringLiteral("a"), QStringLiteral("Máy A"), QStringLiteral("https://a.korvanta.test")},
        {QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("https://b.korvanta.test/hls")},
        {QStringLiteral("o"), QStringLiteral("o"), QStringLiteral("https://o.korvanta.test")},
    };
    EXPECT_EQ(mirrors, expected);
    EXPECT_TRUE(PlayMirror::listFromJson(kxtest::jsonObject(R"({"id": "a"})")).isEmpty());
    EXPECT_EQ(mirrors[0].toJson(),
              kxtest::jsonObject(R"({"id": "a", "label": "Máy A", "base": "https://a.korvanta.test"})"));
}

// ------------------------------------------------------------------ start results

ApiException serviceError(const char* code, const char* details, std::optional<int> status = 409) {
    return ApiException(QString::fromUtf8(code), QStringLiteral("Thông báo của máy chủ"), status,
                        kxtest::jsonObject(details));
}

TEST(PlayStartResults, ServiceErrorsBecomeTheirCases) {
    const QString message = QStringLiteral("Thông báo của máy chủ");
    EXPECT_EQ(
        playStartResultOfError(serviceError("VIP_REQUIRED", R"({"vipExpiresAt": "2026-03-01T10:00:00Z",
                  "reminder": {"stage": "d3", "key": "k", "showBanner": true}})",
                                            403)),
        PlayStartResult(PlayStartVipRequired{message, QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc())}));
    EXPECT_EQ(playStartResultOfError(serviceError("VIP_REQUIRED", R"({"vipExpiresAt": 1767225600})", 403)),
              PlayStartResult(PlayStartVipRequired{message, std::nullopt}));
    EXPECT_EQ(playStartResultOfError(serviceError("VIP_REQUIRED", R"({"vipExpiresAt": "soon"})", 403)),
              PlayStartResult(PlayStartVipRequired{message, std::nullopt}));

    const OtherDevice unnamed{std::nullopt, QStringLiteral("Thiết bị khác"), std::nullopt, std::nullopt};
    for (const char* details : {R"({"otherDevice": null})", "{}", R"({"otherDevice": "mac"})",
                                R"({"otherDevice": {"id": "", "name": "   "}})"})
        EXPECT_EQ(playStartResultOfError(serviceError("TOO_MANY_STREAMS", details)),
                  PlayStartResult(PlayStartTooManyStreams{unnamed, message}))
            << details;
    EXPECT_EQ(playStartResultOfError(serviceError("TOO_MANY_STREAMS", R"({"otherDevice":
                  {"id": "d7", "name": "  MacBook của An ", "type": "desktop", "platform": 3}})")),
              PlayStartResult(PlayStartTooManyStreams{
                  {QStringLiteral("d7"), QStringLiteral("MacBook của An"), QStringLiteral("desktop"), std::nullopt},
                  message}));

    EXPECT_EQ(playStartResultOfError(serviceError("RATE_LIMITED", R"({"retryAfterSec": 12.7})", 429)),
              PlayStartResult(PlayStartFailed{QStringLiteral("RATE_LIMITED"), message, 429, 12}));
    EXPECT_EQ(playStartResultOfError(serviceError("NOT_FOUND", R"({"retryAfterSec": "12"})", 404)),
              PlayStartResult(PlayStartFailed{QStringLiteral("NOT_FOUND"), message, 404, std::nullopt}));
    EXPECT_EQ(playStartResultOfError(ApiException::network()),
              PlayStartResult(
                  PlayStartFailed{QStringLiteral("NETWORK"), ApiException::network().message(), 0, std::nullopt}));
}

QCoro::Task<QJsonObject> answering(QJsonObject answer) {
    co_return answer;
}

QCoro::Task<QJsonObject> failingWith(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return QJsonObject();
}

TEST(PlayStartResults, OnlyServiceErrorsBecomeResults) {
    const PlayStartResult granted = kxtest::await(playStartResultOf(answering(grantJson())));
    ASSERT_TRUE(std::holds_alternative<PlayStartOk>(granted));
    EXPECT_EQ(std::get<PlayStartOk>(granted).grant.source.id, QStringLiteral("s1"));

    const PlayStartResult refused =
        kxtest::await(playStartResultOf(failingWith(std::make_exception_ptr(serviceError("VIP_REQUIRED", "{}", 403)))));
    EXPECT_TRUE(std::holds_alternative<PlayStartVipRequired>(refused));

    EXPECT_THROW(kxtest::await(playStartResultOf(failingWith(std::make_exception_ptr(std::runtime_error("disk"))))),
                 std::runtime_error);
}

}  // namespace

// Quality variants: labels, the fit of a source, the automatic and remembered picks with
// the menu order, the display capabilities, and the stored choice.
#include "core/player/variant_selection.h"
#include "core/layout/form_factor.h"
#include "core/player/display_caps.h"
#include "core/player/variant_choice_store.h"
#include "core/player/variant_labels.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/db/kv_keys.h"
#include "json_text.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

using namespace kx;

namespace {

struct SourceRow {
    const char* id;
    SourceVariant variant = SourceVariant::sdr;
    SourceKind kind = SourceKind::mkv;
    qint64 fps = 24;
    qint64 height = 1080;
    const char* codec = "h264";
    const char* range = "sdr";
    const char* dvProfile = nullptr;
    double bitrateKbps = 0;
    bool withVideo = true;
};

PlaySource sourceOf(const SourceRow& row) {
    PlaySource source;
    source.id = QString::fromUtf8(row.id);
    source.variant = row.variant;
    source.kind = row.kind;
    source.fps = row.fps;
    source.bitrateAvgKbps = row.bitrateKbps;
    if (row.withVideo) {
        SourceVideo video;
        video.codec = QString::fromUtf8(row.codec);
        video.height = row.height;
        video.width = row.height * 16 / 9;
        video.range = QString::fromUtf8(row.range);
        if (row.dvProfile)
            video.dvProfile = QString::fromUtf8(row.dvProfile);
        source.video = video;
    }
    return source;
}

QList<PlaySource> sourcesOf(std::initializer_list<SourceRow> rows) {
    QList<PlaySource> sources;
    for (const SourceRow& row : rows)
        sources.append(sourceOf(row));
    return sources;
}

DisplayCaps staticCaps() {
    DisplayCaps caps;
    caps.hevcMain10_4k = true;
    caps.maxHeight = 2160;
    return caps;
}

// ------------------------------------------------------------------ labels

TEST(VariantLabels, NameEverySource) {
    struct LabelCase {
        SourceRow source;
        const char* label;
        const char* withFps;
    };
    const LabelCase cases[] = {
        {{"a", SourceVariant::sdr}, "SDR", "SDR"},
        {{"a", SourceVariant::hq, SourceKind::mkv, 60}, "HQ", "HQ · 60 FPS"},
        {{"a", SourceVariant::hdr, SourceKind::mkv, 48}, "HDR", "HDR · 48 FPS"},
        {{"a", SourceVariant::hdr, SourceKind::mkv, 47}, "HDR", "HDR"},
        {{"a", SourceVariant::dv}, "Dolby Vision", "Dolby Vision"},
        {{"a", SourceVariant::h264}, "H.264", "H.264"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "dv"}, "Dolby Vision", "Dolby Vision"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "hdr10"}, "HDR", "HDR"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "hdr10plus"}, "HDR", "HDR"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "hlg"}, "HDR", "HDR"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "HDR10"}, "Bản gốc", "Bản gốc"},
        {{"a", SourceVariant::standard}, "Bản gốc", "Bản gốc"},
        {{"a", SourceVariant::standard, SourceKind::mkv, 60, 0, "", "", nullptr, 0, false},
         "Bản gốc",
         "Bản gốc · 60 FPS"},
    };
    for (const LabelCase& c : cases) {
        const PlaySource source = sourceOf(c.source);
        EXPECT_EQ(variantLabel(source), QString::fromUtf8(c.label)) << c.withFps;
        EXPECT_EQ(variantLabelWithFps(source), QString::fromUtf8(c.withFps));
    }
    EXPECT_EQ(frameRateLabelOf(sourceOf({"a", SourceVariant::sdr, SourceKind::mkv, 47})), QString());
    EXPECT_EQ(frameRateLabelOf(sourceOf({"a", SourceVariant::sdr, SourceKind::mkv, 48})), QStringLiteral("48 FPS"));

    struct HeightCase {
        qint64 height;
        const char* label;
    };
    for (const HeightCase& c : {HeightCase{2160, "4K"},
                                {2000, "4K"},
                                {1999, "1440p"},
                                {1400, "1440p"},
                                {1399, "1080p"},
                                {1000, "1080p"},
                                {999, "720p"},
                                {700, "720p"},
                                {699, "699p"},
                                {480, "480p"},
                                {0, ""},
                                {-1, ""}}) {
        EXPECT_EQ(resolutionLabelOf(sourceOf({"a", SourceVariant::sdr, SourceKind::mkv, 24, c.height}).video),
                  QString::fromUtf8(c.label))
            << c.height;
    }
    EXPECT_EQ(resolutionLabelOf(std::nullopt), QString());
}

// ------------------------------------------------------------------ fit

TEST(SourceFitRule, ChecksInOrder) {
    DisplayCaps noHevc4k = staticCaps();
    noHevc4k.hevcMain10_4k = false;
    noHevc4k.maxHeight = 0;
    DisplayCaps upTo1080 = staticCaps();
    upTo1080.maxHeight = 1080;
    DisplayCaps unlimited = staticCaps();
    unlimited.maxHeight = 0;

    struct FitCase {
        const char* name;
        SourceRow source;
        DisplayCaps caps;
        double bandwidthMbps;
        SourceFit fit;
    };
    const FitCase cases[] = {
        {"dv profile 5",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "5"},
         staticCaps(),
         0,
         SourceFit::unsupported},
        {"dv profile 5 wins over a tall picture",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 2160, "hevc", "dv", "5"},
         upTo1080,
         0,
         SourceFit::unsupported},
        {"dv profile 05 is judged by the other rules",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 2160, "hevc", "dv", "05.06"},
         upTo1080,
         0,
         SourceFit::heavy},
        {"dv profile 7.6",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "7.6"},
         staticCaps(),
         0,
         SourceFit::unsupported},
        {"dv profile 7 with spaces",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", " 7 "},
         staticCaps(),
         0,
         SourceFit::unsupported},
        {"dv profile 70",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "70"},
         staticCaps(),
         0,
         SourceFit::good},
        {"dv profile 8.1",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "8.1"},
         staticCaps(),
         0,
         SourceFit::good},
        {"dv profile 8.1 judged by height",
         {"a", SourceVariant::dv, SourceKind::mkv, 24, 2160, "hevc", "dv", "8.1"},
         upTo1080,
         0,
         SourceFit::heavy},
        {"taller than the limit", {"a", SourceVariant::sdr, SourceKind::mkv, 24, 2160}, upTo1080, 0, SourceFit::heavy},
        {"at the limit", {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1080}, upTo1080, 0, SourceFit::good},
        {"no height limit", {"a", SourceVariant::sdr, SourceKind::mkv, 24, 4320}, unlimited, 0, SourceFit::good},
        {"hevc 1089 lines",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1089, "hevc"},
         noHevc4k,
         0,
         SourceFit::heavy},
        {"h265 1089 lines",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1089, "h265"},
         noHevc4k,
         0,
         SourceFit::heavy},
        {"hevc 1088 lines", {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1088, "hevc"}, noHevc4k, 0, SourceFit::good},
        {"h264 1089 lines", {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1089, "h264"}, noHevc4k, 0, SourceFit::good},
        {"10 Mbit/s for 8000 kbit/s",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 8000},
         staticCaps(),
         10,
         SourceFit::heavy},
        {"12 Mbit/s for 8000 kbit/s",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 8000},
         staticCaps(),
         12,
         SourceFit::good},
        {"no measurement",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 8000},
         staticCaps(),
         0,
         SourceFit::good},
        {"bandwidth without video facts",
         {"a", SourceVariant::sdr, SourceKind::mkv, 24, 0, "", "", nullptr, 8000, false},
         staticCaps(),
         10,
         SourceFit::heavy},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(sourceFit(sourceOf(c.source), c.caps, c.bandwidthMbps), c.fit) << c.name;
}

// ------------------------------------------------------------------ selection

struct SelectCase {
    const char* name;
    DisplayCaps caps;
    DeviceKind device;
    QList<PlaySource> sources;
    VariantSelectionOptions options;
    const char* picked;  // nullptr: none
    bool fromChoice;
    QStringList menu;  // empty: not checked
};

QStringList menuIds(const VariantSelection& selection) {
    QStringList ids;
    for (const VariantOption& option : selection.options)
        ids << option.source.id;
    return ids;
}

TEST(SelectVariant, PicksAndOrdersTheSources) {
    DisplayCaps upTo1080 = staticCaps();
    upTo1080.maxHeight = 1080;
    DisplayCaps noHevc4k = staticCaps();
    noHevc4k.hevcMain10_4k = false;
    const VariantChoice hq60{SourceVariant::hq, std::nullopt, 60};
    const VariantChoice hlsOnly{std::nullopt, SourceKind::hls, std::nullopt};
    const auto withOptions = [](auto change) {
        VariantSelectionOptions options;
        change(options);
        return options;
    };

    const SelectCase cases[] = {
        {"desktop: SDR plays, HDR leads the menu",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"hdr", SourceVariant::hdr}, {"sdr", SourceVariant::sdr}}),
         {},
         "sdr",
         false,
         {QStringLiteral("hdr"), QStringLiteral("sdr")}},
        {"phone: HQ plays",
         staticCaps(),
         DeviceKind::phone,
         sourcesOf({{"sdr", SourceVariant::sdr}, {"std", SourceVariant::standard}, {"hq", SourceVariant::hq}}),
         {},
         "hq",
         false,
         {QStringLiteral("hq"), QStringLiteral("sdr"), QStringLiteral("std")}},
        {"desktop: Dolby Vision ranks last",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"dv", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "8.1"},
                    {"h264", SourceVariant::h264}}),
         {},
         "h264",
         false,
         {}},
        {"tv: HDR and Dolby Vision rank after H.264",
         staticCaps(),
         DeviceKind::tv,
         sourcesOf({{"dv", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "8.1"},
                    {"hdr", SourceVariant::hdr},
                    {"h264", SourceVariant::h264}}),
         {},
         "h264",
         false,
         {}},
        {"tv: HDR before Dolby Vision",
         staticCaps(),
         DeviceKind::tv,
         sourcesOf(
             {{"dv", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "8.1"}, {"hdr", SourceVariant::hdr}}),
         {},
         "hdr",
         false,
         {}},
        {"Dolby Vision 5 and 7.6 listed, never picked",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"dv5", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "5"},
                    {"dv76", SourceVariant::dv, SourceKind::hls, 24, 1080, "hevc", "dv", "7.6"},
                    {"dv81", SourceVariant::dv, SourceKind::hls, 60, 1080, "hevc", "dv", "8.1"}}),
         {},
         "dv81",
         false,
         {QStringLiteral("dv5"), QStringLiteral("dv76"), QStringLiteral("dv81")}},
        {"only unsupported sources",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"dv5", SourceVariant::dv, SourceKind::mkv, 24, 1080, "hevc", "dv", "5"}}),
         {},
         nullptr,
         false,
         {QStringLiteral("dv5")}},
        {"a good source beats a heavy one",
         upTo1080,
         DeviceKind::desktop,
         sourcesOf({{"sdr4k", SourceVariant::sdr, SourceKind::mkv, 24, 2160}, {"hdr", SourceVariant::hdr}}),
         {},
         "hdr",
         false,
         {}},
        {"a heavy source still plays",
         upTo1080,
         DeviceKind::desktop,
         sourcesOf({{"sdr4k", SourceVariant::sdr, SourceKind::mkv, 24, 2160}}),
         {},
         "sdr4k",
         false,
         {}},
        {"hevc above 1088 lines without the decoder",
         noHevc4k,
         DeviceKind::desktop,
         sourcesOf({{"tall", SourceVariant::sdr, SourceKind::mkv, 24, 1089, "hevc"},
                    {"fits", SourceVariant::hq, SourceKind::mkv, 24, 1088, "hevc"}}),
         {},
         "fits",
         false,
         {}},
        {"bandwidth too low for 8000 kbit/s",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"sdr", SourceVariant::sdr, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 8000},
                    {"hq", SourceVariant::hq, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 4000}}),
         withOptions([](auto& o) { o.bandwidthMbps = 10; }),
         "hq",
         false,
         {}},
        {"no bandwidth measured",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"sdr", SourceVariant::sdr, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 8000},
                    {"hq", SourceVariant::hq, SourceKind::mkv, 24, 1080, "h264", "sdr", nullptr, 4000}}),
         {},
         "sdr",
         false,
         {}},
        {"remembered HQ 60 even when heavy",
         upTo1080,
         DeviceKind::desktop,
         sourcesOf({{"hq30", SourceVariant::hq, SourceKind::mkv, 30},
                    {"hq60", SourceVariant::hq, SourceKind::mkv, 60, 2160},
                    {"sdr", SourceVariant::sdr}}),
         withOptions([&](auto& o) { o.choice = hq60; }),
         "hq60",
         true,
         {}},
        {"remembered HQ 60 even when unsupported",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"hq30", SourceVariant::hq, SourceKind::mkv, 30},
                    {"hq60", SourceVariant::hq, SourceKind::mkv, 60, 1080, "hevc", "dv", "5"}}),
         withOptions([&](auto& o) { o.choice = hq60; }),
         "hq60",
         true,
         {}},
        {"remembered HQ without a frame rate: the lower one",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"hq60", SourceVariant::hq, SourceKind::mkv, 60}, {"hq30", SourceVariant::hq, SourceKind::mkv, 30}}),
         withOptions([](auto& o) { o.choice.variant = SourceVariant::hq; }),
         "hq30",
         true,
         {}},
        {"remembered kind leads the remembered variant",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"mkv", SourceVariant::hq, SourceKind::mkv, 60}, {"hls", SourceVariant::hq, SourceKind::hls, 24}}),
         withOptions([](auto& o) {
             o.choice = {SourceVariant::hq, SourceKind::hls, 60};
         }),
         "hls",
         true,
         {}},
        {"remembered variant nobody has",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"hdr", SourceVariant::hdr}, {"sdr", SourceVariant::sdr}}),
         withOptions([](auto& o) { o.choice.variant = SourceVariant::dv; }),
         "sdr",
         false,
         {}},
        {"remembered standard does not take an HDR-range standard for hdr",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"std", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "hdr10"},
                    {"sdr", SourceVariant::sdr}}),
         withOptions([](auto& o) { o.choice.variant = SourceVariant::hdr; }),
         "sdr",
         false,
         {}},
        {"high frame rate preferred",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"sdr30", SourceVariant::sdr, SourceKind::mkv, 30}, {"sdr60", SourceVariant::sdr, SourceKind::mkv, 60}}),
         withOptions([](auto& o) { o.preferHighFrameRate = true; }),
         "sdr60",
         false,
         {QStringLiteral("sdr30"), QStringLiteral("sdr60")}},
        {"lower frame rate otherwise",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"sdr60", SourceVariant::sdr, SourceKind::mkv, 60}, {"sdr30", SourceVariant::sdr, SourceKind::mkv, 30}}),
         {},
         "sdr30",
         false,
         {QStringLiteral("sdr30"), QStringLiteral("sdr60")}},
        {"high frame rate outranks the variant order",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"sdr30", SourceVariant::sdr, SourceKind::mkv, 30}, {"hq60", SourceVariant::hq, SourceKind::mkv, 60}}),
         withOptions([](auto& o) { o.preferHighFrameRate = true; }),
         "hq60",
         false,
         {}},
        {"fit outranks the wish for a high frame rate",
         upTo1080,
         DeviceKind::desktop,
         sourcesOf({{"sdr30", SourceVariant::sdr, SourceKind::mkv, 30},
                    {"sdr60", SourceVariant::sdr, SourceKind::mkv, 60, 2160}}),
         withOptions([](auto& o) { o.preferHighFrameRate = true; }),
         "sdr30",
         false,
         {}},
        {"preferred variant matches an HDR-range standard",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"sdr", SourceVariant::sdr}, {"std", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "hlg"}}),
         withOptions([](auto& o) { o.preferVariant = SourceVariant::hdr; }),
         "std",
         false,
         {}},
        {"preferred Dolby Vision matches a dv-range standard",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf(
             {{"hdr", SourceVariant::hdr}, {"std", SourceVariant::standard, SourceKind::mkv, 24, 1080, "hevc", "dv"}}),
         withOptions([](auto& o) { o.preferVariant = SourceVariant::dv; }),
         "std",
         false,
         {}},
        {"remembered hls leads the kind order",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"mkv", SourceVariant::sdr, SourceKind::mkv}, {"hls", SourceVariant::sdr, SourceKind::hls}}),
         withOptions([&](auto& o) { o.choice = hlsOnly; }),
         "hls",
         false,
         {QStringLiteral("hls"), QStringLiteral("mkv")}},
        {"mkv first otherwise",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"hls", SourceVariant::sdr, SourceKind::hls}, {"mkv", SourceVariant::sdr, SourceKind::mkv}}),
         {},
         "mkv",
         false,
         {QStringLiteral("mkv"), QStringLiteral("hls")}},
        {"ties keep the episode's order",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"first", SourceVariant::sdr}, {"second", SourceVariant::sdr}}),
         {},
         "first",
         false,
         {QStringLiteral("first"), QStringLiteral("second")}},
        {"the whole menu",
         staticCaps(),
         DeviceKind::desktop,
         sourcesOf({{"std", SourceVariant::standard},
                    {"h264", SourceVariant::h264, SourceKind::hls},
                    {"sdr", SourceVariant::sdr},
                    {"hdrHls", SourceVariant::hdr, SourceKind::hls},
                    {"hdr60", SourceVariant::hdr, SourceKind::mkv, 60},
                    {"hdr24", SourceVariant::hdr, SourceKind::mkv, 24},
                    {"hq", SourceVariant::hq},
                    {"dv", SourceVariant::dv, SourceKind::hls, 24, 1080, "hevc", "dv", "8.1"}}),
         {},
         "sdr",
         false,
         {QStringLiteral("dv"), QStringLiteral("hdr24"), QStringLiteral("hdr60"), QStringLiteral("hdrHls"),
          QStringLiteral("hq"), QStringLiteral("sdr"), QStringLiteral("std"), QStringLiteral("h264")}},
        {"no sources", staticCaps(), DeviceKind::desktop, {}, {}, nullptr, false, {}},
    };
    for (const SelectCase& c : cases) {
        const VariantSelection selection = selectVariant(c.caps, c.device, c.sources, c.options);
        EXPECT_EQ(selection.picked ? selection.picked->id : QStringLiteral("(none)"),
                  c.picked ? QString::fromUtf8(c.picked) : QStringLiteral("(none)"))
            << c.name;
        EXPECT_EQ(selection.fromChoice, c.fromChoice) << c.name;
        EXPECT_EQ(selection.options.size(), c.sources.size()) << c.name;
        if (!c.menu.isEmpty())
            EXPECT_EQ(menuIds(selection), c.menu) << c.name;
        // Exactly the automatic pick is marked, and every entry carries its label and fit.
        int autoCount = 0;
        for (const VariantOption& option : selection.options) {
            autoCount += option.isAuto ? 1 : 0;
            EXPECT_EQ(option.label, variantLabel(option.source)) << c.name;
            EXPECT_EQ(option.fit, sourceFit(option.source, c.caps, c.options.bandwidthMbps)) << c.name;
            EXPECT_EQ(option.displayRefreshHz, c.caps.maxRefreshHz) << c.name;
        }
        const bool hasAutomaticPick =
            std::any_of(selection.options.begin(), selection.options.end(),
                        [](const VariantOption& o) { return o.fit != SourceFit::unsupported; });
        EXPECT_EQ(autoCount, hasAutomaticPick ? 1 : 0) << c.name;
    }
}

TEST(SelectVariant, MenuEntriesDescribeTheirSource) {
    const VariantSelection selection =
        selectVariant(staticCaps(), DeviceKind::desktop,
                      sourcesOf({{"hdr60", SourceVariant::hdr, SourceKind::mkv, 60, 2160},
                                 {"sdr", SourceVariant::sdr, SourceKind::mkv, 24, 720}}));
    ASSERT_EQ(selection.options.size(), 2);
    const VariantOption& hdr = selection.options[0];
    EXPECT_EQ(hdr.label, QStringLiteral("HDR"));
    EXPECT_EQ(hdr.fpsLabel(), QStringLiteral("60 FPS"));
    EXPECT_EQ(hdr.resolutionLabel(), QStringLiteral("4K"));
    EXPECT_FALSE(hdr.isAuto);
    EXPECT_EQ(hdr.refreshNote(), std::nullopt);  // no refresh figure, no note
    EXPECT_TRUE(selection.options[1].isAuto);
    EXPECT_EQ(selection.options[1].fpsLabel(), QString());
}

// ------------------------------------------------------------------ capabilities

TEST(DisplayCapsValue, TextApiFormAndDecodeLimit) {
    const DisplayCaps caps = staticCaps();
    EXPECT_EQ(caps.toString(), QStringLiteral("DisplayCaps(hdr10: false, dolbyVision: false, hevcMain10_4k: true, "
                                              "maxHeight: 2160, desktopHdrOutput: false, maxRefreshHz: 0)"));
    DisplayCaps rich{true, false, true, 0, true, 120};
    EXPECT_EQ(rich.toApiJson(), kxtest::jsonObject(R"({"dolbyVision": false, "hdr": true})"));

    struct LimitCase {
        int maxHeight;
        int limited;
    };
    for (const LimitCase& c :
         {LimitCase{2160, 1080}, {0, 1080}, {1080, 1080}, {1079, 1079}, {720, 720}, {1, 1}, {-5, 1080}}) {
        DisplayCaps before{true, true, true, c.maxHeight, true, 120};
        EXPECT_EQ(before.withDecodeLimit(), (DisplayCaps{false, false, false, c.limited, false, 0})) << c.maxHeight;
    }
}

TEST(DisplayCapsValue, TheSourceProviderAnswersTheFixedCapabilities) {
    ProviderContainer container;
    const std::shared_ptr<const DisplayCapsProvider> source = container.read(displayCapsSourceProvider);
    ASSERT_TRUE(source);
    EXPECT_EQ(kxtest::await(source->read()), staticCaps());
    EXPECT_EQ(kxtest::await(source->read()).withDecodeLimit(), (DisplayCaps{false, false, false, 1080, false, 0}));
}

// ------------------------------------------------------------------ remembered choice

TEST(VariantChoiceJson, WritesNullsAndReadsLeniently) {
    EXPECT_EQ(VariantChoice().toJsonText(), QStringLiteral(R"({"variant":null,"kind":null})"));
    EXPECT_EQ((VariantChoice{SourceVariant::hq, SourceKind::hls, 60}).toJsonText(),
              QStringLiteral(R"({"variant":"hq","kind":"hls","fps":60})"));
    EXPECT_EQ((VariantChoice{SourceVariant::standard, std::nullopt, std::nullopt}).toJsonText(),
              QStringLiteral(R"({"variant":"standard","kind":null})"));

    struct ReadCase {
        const char* json;
        VariantChoice choice;
    };
    const ReadCase cases[] = {
        {R"({"variant": "hq", "kind": "hls", "fps": 60})", {SourceVariant::hq, SourceKind::hls, 60}},
        {R"({"variant": "standard", "kind": null})", {SourceVariant::standard, std::nullopt, std::nullopt}},
        {R"({"variant": "4k"})", {SourceVariant::standard, std::nullopt, std::nullopt}},
        {R"({"variant": 3, "kind": "HLS", "fps": "60"})", {}},
        {R"({"fps": 59.9})", {std::nullopt, std::nullopt, 59}},
        {R"({"fps": 0})", {std::nullopt, std::nullopt, 0}},
        {R"({"fps": -1})", {}},
        {R"({"kind": "mkv"})", {std::nullopt, SourceKind::mkv, std::nullopt}},
        {R"([{"variant": "hq"}])", {}},
    };
    for (const ReadCase& c : cases) {
        const QJsonDocument document = QJsonDocument::fromJson(c.json);
        const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        EXPECT_EQ(VariantChoice::fromJson(value), c.choice) << c.json;
    }
    EXPECT_EQ(VariantChoice::fromJson(QJsonValue(QStringLiteral("hq"))), VariantChoice());
    const VariantChoice full{SourceVariant::dv, SourceKind::mkv, 24};
    EXPECT_EQ(VariantChoice::fromJson(QJsonDocument::fromJson(full.toJsonText().toUtf8()).object()), full);
}

class VariantChoiceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        database = AppDatabase::open(folders);
        store = std::make_shared<KvVariantChoiceStore>(database);
    }
    void put(const QString& key, const QString& value) { kxtest::await(database->setValue(key, value)); }
    std::optional<QString> stored(const QString& key) { return kxtest::await(database->getValue(key)); }
    VariantChoice readFor(const char* movieId) { return kxtest::await(store->read(QString::fromUtf8(movieId))); }

    DatabaseFolders folders;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<KvVariantChoiceStore> store;

private:
    QTemporaryDir m_tmp;
};

TEST_F(VariantChoiceStoreTest, ReadsTheTitleThenTheDeviceThenNothing) {
    const VariantChoice hdr{SourceVariant::hdr, SourceKind::mkv, std::nullopt};
    const VariantChoice hq60{SourceVariant::hq, SourceKind::hls, 60};
    EXPECT_EQ(readFor("m1"), VariantChoice());

    put(kvkeys::playerVariantDevice, hdr.toJsonText());
    EXPECT_EQ(readFor("m1"), hdr);

    put(kvkeys::playerVariant(QStringLiteral("m1")), hq60.toJsonText());
    EXPECT_EQ(readFor("m1"), hq60);
    EXPECT_EQ(readFor("m2"), hdr);

    // Text that is not JSON counts as missing; JSON of another shape is the empty choice.
    put(kvkeys::playerVariant(QStringLiteral("m3")), QStringLiteral("{\"variant\": \"hq\""));
    EXPECT_EQ(readFor("m3"), hdr);
    put(kvkeys::playerVariant(QStringLiteral("m4")), QStringLiteral("[1, 2]"));
    EXPECT_EQ(readFor("m4"), VariantChoice());
    put(kvkeys::playerVariant(QStringLiteral("m5")), QStringLiteral("5"));
    EXPECT_EQ(readFor("m5"), VariantChoice());
    put(kvkeys::playerVariantDevice, QStringLiteral("not json"));
    EXPECT_EQ(readFor("m3"), VariantChoice());
    put(kvkeys::playerVariant(QStringLiteral("m6")), QString());
    EXPECT_EQ(readFor("m6"), VariantChoice());
}

TEST_F(VariantChoiceStoreTest, AWriteForOneTitleIsEveryOtherTitlesDefault) {
    const VariantChoice hq60{SourceVariant::hq, std::nullopt, 60};
    kxtest::await(store->write(QStringLiteral("A"), hq60));
    EXPECT_EQ(stored(QStringLiteral("player.variant.A")), QStringLiteral(R"({"variant":"hq","kind":null,"fps":60})"));
    EXPECT_EQ(stored(QStringLiteral("player.variant._device")), stored(QStringLiteral("player.variant.A")));
    EXPECT_EQ(readFor("B"), hq60);

    // Title A keeps its own choice after B chose another.
    const VariantChoice sdr{SourceVariant::sdr, SourceKind::mkv, std::nullopt};
    kxtest::await(store->write(QStringLiteral("B"), sdr));
    EXPECT_EQ(readFor("A"), hq60);
    EXPECT_EQ(readFor("C"), sdr);
}

TEST_F(VariantChoiceStoreTest, AFailingStoreFailsTheCall) {
    kxtest::await(database->opened());
    database->close();
    EXPECT_ANY_THROW(readFor("m1"));
    EXPECT_ANY_THROW(kxtest::await(store->write(QStringLiteral("m1"), VariantChoice())));
}

TEST_F(VariantChoiceStoreTest, TheProviderStoresInTheAppsDatabase) {
    // The app's one connection: a second one on the same file could find it locked.
    ProviderContainer container(
        {databaseFoldersProvider.overrideWithValue(folders), appDatabaseProvider.overrideWithValue(database)});
    const std::shared_ptr<const VariantChoiceStore> fromProvider = container.read(variantChoiceStoreProvider);
    ASSERT_TRUE(fromProvider);
    const VariantChoice hdr{SourceVariant::hdr, std::nullopt, std::nullopt};
    kxtest::await(fromProvider->write(QStringLiteral("m9"), hdr));
    EXPECT_EQ(kxtest::await(fromProvider->read(QStringLiteral("m9"))), hdr);
}

}  // namespace

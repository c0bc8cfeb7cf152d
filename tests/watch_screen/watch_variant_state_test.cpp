// The watch screen's quality state: decoder fall-backs bounded per screen, the menu's
// checked entry and the source a start asks for itself.
#include "core/player/variant_selection.h"
#include "features/player/watch_variant_state.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// The width follows from the height at 16:9 in whole numbers: 1080 gives 1920, 480 gives 853. The
// defaults describe a plain SDR source without a Dolby Vision profile.
PlaySource variantSource(const char* id, qint64 height, const char* range = "sdr",
                         std::optional<QString> dvProfile = std::nullopt) {
    PlaySource source;
    source.id = QString::fromUtf8(id);
    SourceVideo video;
    video.codec = QStringLiteral("h264");
    video.width = height * 16 / 9;
    video.height = height;
    video.fps = 24;
    video.range = QString::fromUtf8(range);
    video.dvProfile = std::move(dvProfile);
    source.video = video;
    return source;
}

// Without picked the selection has options but nothing that plays. fromChoice marks the pick as
// coming from a remembered choice rather than the automatic one, which changes what ownPick()
// answers for the same source.
VariantSelection selectionOf(const QList<PlaySource>& sources, std::optional<PlaySource> picked = std::nullopt,
                             bool fromChoice = false) {
    VariantSelection selection;
    for (const PlaySource& source : sources) {
        VariantOption option;
        option.source = source;
        selection.options.append(option);
    }
    selection.picked = std::move(picked);
    selection.fromChoice = fromChoice;
    return selection;
}

}  // namespace

TEST(WatchVariantState, DecodeFallbacksStepDownAtMostThreeTimes) {
    // Five steps, so that the limit of three is reached while an easier source is still left.
    const QList<PlaySource> ladder{variantSource("2160", 2160), variantSource("1440", 1440),
                                   variantSource("1080", 1080), variantSource("720", 720),
                                   variantSource("480", 480)};
    WatchVariantState state;
    state.adopt(VariantChoice(), selectionOf(ladder, ladder.first()));

    // The easiest source has nothing below it: nothing is counted.
    EXPECT_EQ(state.takeDecodeFallback(ladder.last()), std::nullopt);
    // A request that finds no easier source must not use up one of the three steps.
    EXPECT_EQ(state.decodeFallbacks(), 0);

    QStringList taken;
    PlaySource failing = ladder.first();
    // Each answer is fed back as the next failing source: 2160 gives 1440, then 1080, then 720.
    // The fourth call, with 720, returns nullopt and ends the loop, so without the limit the list
    // would also hold 480.
    while (const auto next = state.takeDecodeFallback(failing)) {
        taken << next->id;
        failing = *next;
    }
    // 480 is still easier than 720, but the screen has had its three.
    EXPECT_EQ(taken, (QStringList{"1440", "1080", "720"}));
    EXPECT_EQ(state.decodeFallbacks(), WatchVariantState::maxDecodeFallbacks);
}

// No adopt() call comes first, so every query has to cope with a state that holds no selection
// yet.
TEST(WatchVariantState, WithoutSelectionOffersNothing) {
    WatchVariantState state;
    const PlaySource source = variantSource("a", 2160);
    EXPECT_EQ(state.takeDecodeFallback(source), std::nullopt);
    EXPECT_EQ(state.decodeFallbacks(), 0);
    EXPECT_TRUE(state.menuOptions().isEmpty());
    EXPECT_EQ(state.ownPick(), std::nullopt);
    EXPECT_EQ(state.lighterThan(source), std::nullopt);
    EXPECT_EQ(state.errorFallbackFor(source), std::nullopt);
}

TEST(WatchVariantState, MenuChecksAutoUntilAVariantOrKindIsRemembered) {
    struct Case {
        const char* name;
        VariantChoice choice;
        const char* checked;
    };
    // The choice's fields are given in the order variant, kind, frame rate. A remembered 60 fps
    // alone still leaves "auto" checked, while a variant or a kind moves the check to the source
    // that is playing.
    const Case cases[] = {
        {"automatic", VariantChoice(), "auto"},
        {"frame rate only", VariantChoice{std::nullopt, std::nullopt, 60}, "auto"},
        {"kind", VariantChoice{std::nullopt, SourceKind::hls, std::nullopt}, "playing"},
        {"variant", VariantChoice{SourceVariant::hdr, std::nullopt, std::nullopt}, "playing"},
    };
    for (const Case& c : cases) {
        // A fresh state for each row keeps one remembered choice from leaking into the next.
        WatchVariantState state;
        state.setChoice(c.choice);
        EXPECT_EQ(state.selectedIdFor(QStringLiteral("playing")), QString::fromUtf8(c.checked)) << c.name;
    }
}

// A bare Dolby Vision source, one with no profile, is left out only when it was picked
// automatically. With a profile such as 8.1, or when the pick comes from a remembered choice, its
// id is returned.
TEST(WatchVariantState, OwnPickLeavesDolbyVisionWithoutProfileToTheService) {
    const PlaySource sdr = variantSource("sdr", 1080);
    const PlaySource dvBare = variantSource("dv", 2160, "dv");
    const PlaySource dvProfiled = variantSource("dv8", 2160, "dv", QStringLiteral("8.1"));
    struct Case {
        const char* name;
        VariantSelection selection;
        std::optional<QString> pick;
    };
    // The second and last DV rows differ only in fromChoice: the same options and the same pick
    // give nullopt when automatic and "dv" when remembered.
    const Case cases[] = {
        {"nothing plays", selectionOf({sdr}), std::nullopt},
        {"automatic pick", selectionOf({sdr}, sdr), QStringLiteral("sdr")},
        {"automatic bare DV", selectionOf({dvBare, sdr}, dvBare), std::nullopt},
        {"automatic DV with profile", selectionOf({dvProfiled}, dvProfiled), QStringLiteral("dv8")},
        {"remembered bare DV", selectionOf({dvBare, sdr}, dvBare, true), QStringLiteral("dv")},
    };
    for (const Case& c : cases) {
        WatchVariantState state;
        state.adopt(VariantChoice(), c.selection);
        // Both sides are optional, so a row expecting nullopt fails if any id comes back, even an
        // empty one.
        EXPECT_EQ(state.ownPick(), c.pick) << c.name;
    }
}

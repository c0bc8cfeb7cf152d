// The watch screen's reading of the metered-network answer, and the warning's figures.
#include "core/player/play_grant.h"
#include "features/player/watch_metered_answer.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

PlaySource meteredSource(const char* id, qint64 sizeBytes) {
    PlaySource source;
    source.id = QString::fromUtf8(id);
    source.sizeBytes = sizeBytes;
    return source;
}

}  // namespace

TEST(WatchMeteredAnswer, EachAnswerLeadsToOneStep) {
    using Step = WatchMeteredAnswer::Step;
    // Passed even in the cases that don't choose it, so those also show that a lighter source on
    // offer is never taken unasked.
    const PlaySource lighter = meteredSource("light", 100);
    struct Case {
        const char* name;
        std::optional<MeteredDecision> decision;
        std::optional<PlaySource> lighter;
        // The expected step, whether to start from the beginning, and the source to switch to; an
        // empty source means none is named.
        WatchMeteredAnswer answer;
    };
    const Case cases[] = {
        {"dismissed", std::nullopt, lighter, {Step::exit, false, std::nullopt}},
        {"watch", MeteredDecision{MeteredChoice::watch, false}, lighter, {Step::play, false, std::nullopt}},
        {"watch from start", MeteredDecision{MeteredChoice::watch, true}, lighter, {Step::play, true, std::nullopt}},
        {"lighter", MeteredDecision{MeteredChoice::lighter, false}, lighter, {Step::play, false, "light"}},
        // Restart belongs to the watch answer only.
        {"lighter restart", MeteredDecision{MeteredChoice::lighter, true}, lighter, {Step::play, false, "light"}},
        {"lighter without one", MeteredDecision{MeteredChoice::lighter, false}, std::nullopt,
         {Step::play, false, std::nullopt}},
        {"later", MeteredDecision{MeteredChoice::later, true}, lighter, {Step::offerDownload, false, std::nullopt}},
    };
    // The whole answer is compared, so a stray restart flag or source id fails as well as a wrong
    // step.
    for (const Case& c : cases)
        EXPECT_EQ(watchMeteredAnswer(c.decision, c.lighter), c.answer) << c.name;
}

TEST(WatchMeteredAnswer, PromptFiguresLeaveOutUnknownSizes) {
    PlayGrant grant;
    // A size of 0 stands for unknown and must come out as an empty optional, not as a figure of
    // zero bytes.
    grant.source = meteredSource("big", 0);
    // The prompt takes whole seconds, rounded: 1439.6 becomes 1440, where cutting off the fraction
    // would give 1439.
    grant.source.durationSec = 1439.6;
    grant.source.bitrateAvgKbps = 5200;

    const MeteredPromptInput bare = watchMeteredPromptInput(grant, 90, std::nullopt, std::nullopt);
    EXPECT_EQ(bare.sizeBytes, std::nullopt);
    EXPECT_EQ(bare.lighterBytes, std::nullopt);
    EXPECT_EQ(bare.episodeLabel, std::nullopt);
    EXPECT_EQ(bare.durationSec, 1440);
    EXPECT_EQ(bare.bitrateAvgKbps, 5200);
    EXPECT_EQ(bare.resumeSec, 90);

    // With sizes above 0 both figures appear: 4000 for the granted source and 1500 for the lighter
    // one.
    grant.source.sizeBytes = 4000;
    const MeteredPromptInput full =
        watchMeteredPromptInput(grant, 0, meteredSource("light", 1500), QStringLiteral("Tập 3"));
    EXPECT_EQ(full.sizeBytes, 4000);
    EXPECT_EQ(full.lighterBytes, 1500);
    EXPECT_EQ(full.episodeLabel, QStringLiteral("Tập 3"));
}

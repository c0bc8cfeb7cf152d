/*
 * Checks how the form's restart switch affects its decisions and size tiles, using a real model
 * built from fixed figures. Each test builds a model with or without an episode label and a resume
 * point, wraps it in the form state, then changes the switches and reads the results back. The
 * switch counts only if there is a resume point, and it changes the sheet's first tile but not the
 * desktop ones.
 */
#include "services/metered_warning/metered_warning_form.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::MeteredChoice;
using kx::MeteredDecision;
using kx::MeteredStatTile;
using kx::MeteredWarningFormState;
using kx::MeteredWarningModel;

// 2,000,000,000 bytes over 1440 seconds, or 24 minutes, is 83,333,333 bytes a minute after the
// fraction is dropped. Resuming at 720 seconds leaves half: 12 minutes and 1,000,000,000 bytes.
MeteredWarningModel meteredFormModel(std::optional<QString> episodeLabel, std::optional<double> resumeSec) {
    kx::MeteredWarningInput in;
    in.durationSec = 1440;
    in.sizeBytes = 2'000'000'000;
    in.episodeLabel = std::move(episodeLabel);
    in.resumeSec = resumeSec;
    in.info = kx::NetworkInfo{kx::NetKind::cellular, true};
    in.layout = kx::AppLayout::phone;
    return MeteredWarningModel::build(in);
}

TEST(MeteredWarningForm, WithoutAResumePointNoDecisionRestarts) {
    MeteredWarningFormState form(meteredFormModel(QStringLiteral("Tập 5"), std::nullopt));
    EXPECT_FALSE(form.hasResumePoint());
    // Ignored without a resume point, since playback starts at the beginning anyway.
    form.setRestart(true);
    EXPECT_FALSE(form.restart());
    for (MeteredChoice choice : {MeteredChoice::watch, MeteredChoice::lighter, MeteredChoice::later})
        EXPECT_EQ(form.decisionFor(choice), (MeteredDecision{choice, false}));
    EXPECT_EQ(form.sheetTiles(), (std::vector<MeteredStatTile>{{QStringLiteral("Cả tập"), 2'000'000'000, true},
                                                               {QStringLiteral("Mỗi phút"), 83'333'333, false}}));
    EXPECT_EQ(form.desktopTiles(), (std::vector<MeteredStatTile>{{QStringLiteral("Cả tập 24 phút"), 2'000'000'000, true},
                                                                 {QStringLiteral("Mỗi phút"), 83'333'333, false}}));
}

TEST(MeteredWarningForm, RestartingFromAResumePointAppliesToEveryChoiceAndSwitchesTheSheetTile) {
    MeteredWarningFormState form(meteredFormModel(QStringLiteral("Tập 5"), 720));
    ASSERT_TRUE(form.hasResumePoint());
    // Resuming is the default: a restart happens only after it has been asked for.
    EXPECT_EQ(form.decisionFor(MeteredChoice::watch), (MeteredDecision{MeteredChoice::watch, false}));
    EXPECT_EQ(form.sheetTiles().front(), (MeteredStatTile{QStringLiteral("Còn lại 12 phút"), 1'000'000'000, true}));

    form.setRestart(true);
    for (MeteredChoice choice : {MeteredChoice::watch, MeteredChoice::lighter, MeteredChoice::later})
        EXPECT_EQ(form.decisionFor(choice), (MeteredDecision{choice, true}));
    // With restart on, the sheet's first tile goes from the remaining half to the full size.
    EXPECT_EQ(form.sheetTiles().front(), (MeteredStatTile{QStringLiteral("Cả tập"), 2'000'000'000, true}));

    // Restart is still on here, yet the desktop box lists the remainder and the whole side by
    // side, so it has nothing to switch.
    EXPECT_EQ(form.desktopTiles(),
              (std::vector<MeteredStatTile>{{QStringLiteral("Tập 5 · còn lại 12 phút"), 1'000'000'000, true},
                                            {QStringLiteral("Cả tập 24 phút"), 2'000'000'000, false},
                                            {QStringLiteral("Mỗi phút"), 83'333'333, false}}));
}

TEST(MeteredWarningForm, ALineOfOnlyTheLengthReadsCaTapOnTheDesktopBox) {
    MeteredWarningFormState form(meteredFormModel(std::nullopt, std::nullopt));
    // Without a label the episode line is just the length. The tile then drops its own "24 phút",
    // which would otherwise be shown twice.
    EXPECT_EQ(form.model().episodeLine, QStringLiteral("24 phút"));
    EXPECT_EQ(form.desktopTiles().front().label, QStringLiteral("Cả tập"));
    EXPECT_FALSE(form.dontAskAgain());
    form.setDontAskAgain(true);
    EXPECT_TRUE(form.dontAskAgain());
}

}  // namespace

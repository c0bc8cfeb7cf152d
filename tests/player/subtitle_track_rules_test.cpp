// Which of a file's own subtitle tracks is shown when subtitles are on.
#include "core/player/subtitle_track_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

struct SubtitlePickCase {
    const char* name;
    QList<EmbeddedSubtitleTrack> tracks;
    std::optional<QString> expected;
};

class SubtitlePickTest : public ::testing::TestWithParam<SubtitlePickCase> {};

TEST_P(SubtitlePickTest, PicksTheTrackToShow) {
    EXPECT_EQ(embeddedSubtitleToSelect(GetParam().tracks), GetParam().expected);
}

EmbeddedSubtitleTrack sub(const char* id, std::optional<QString> lang = std::nullopt, bool isDefault = false,
                          bool selected = false) {
    return {QString::fromLatin1(id), std::move(lang), isDefault, selected};
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, SubtitlePickTest,
    ::testing::Values(
        SubtitlePickCase{"none", {}, std::nullopt},
        SubtitlePickCase{"onlyTrackUnflagged", {sub("1", QStringLiteral("vie"))}, QStringLiteral("1")},
        SubtitlePickCase{"alreadySelectedKept", {sub("1"), sub("2", std::nullopt, false, true)}, std::nullopt},
        SubtitlePickCase{"defaultFirst", {sub("1", QStringLiteral("vi")), sub("2", QStringLiteral("en"), true)},
                         QStringLiteral("2")},
        SubtitlePickCase{"vietnameseBeforeOthers",
                         {sub("1", QStringLiteral("eng")), sub("2", QStringLiteral(" VIE "))}, QStringLiteral("2")},
        SubtitlePickCase{"elseTheFirst", {sub("3", QStringLiteral("jpn")), sub("4")}, QStringLiteral("3")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

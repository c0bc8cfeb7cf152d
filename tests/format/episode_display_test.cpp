// Episode progress, badge and display texts of title cards.
#include "data/episode_display.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::EpisodeFields;
using kx::EpisodeProgress;

// No count differs from a count of 0: "12" without a count gives current 12, while "12" with 0
// gives no current.
const std::optional<qint64> noCount;

// A "/" splits the text into current and total, each found by its digits, so "Tập 5 / Tổng 012
// tập" gives 5 and "012". Without a "/", a positive integer is the total, and the current is the
// count or, lacking one, that same number. A current of 0 becomes no value, as does one too large
// for 64 bits, yet the total beside it is still read.
TEST(EpisodeProgress, FromTotalAndCount) {
    const struct {
        const char* total;
        std::optional<qint64> count;
        EpisodeProgress progress;
    } cases[] = {
        {"7/12", noCount, {7, "12"}},
        {"  Tập 3/24  ", noCount, {3, "24"}},
        {"0/12", noCount, {std::nullopt, "12"}},
        {"7/?", noCount, {7, "?"}},
        {"/12", noCount, {std::nullopt, "12"}},
        {"Tập 5 / Tổng 012 tập", noCount, {5, "012"}},  // the total as written
        {"7/12/20", noCount, {7, "12"}},                  // split at the first "/"
        {"7/12", 3, {7, "12"}},                           // with a "/", the count is not used
        {"99999999999999999999/12", noCount, {std::nullopt, "12"}},
        {"12", 5, {5, "12"}},
        {"12", noCount, {12, "12"}},
        {"12", 0, {std::nullopt, "12"}},
        {"01", noCount, {1, "01"}},
        {"0", noCount, {std::nullopt, "?"}},
        {"Full", noCount, {std::nullopt, "?"}},
        {"Full", 4, {4, "?"}},
        {"12 tập", noCount, {12, "?"}},  // not an integer: no total, but its digits count
        {"", noCount, {std::nullopt, "?"}},
    };
    for (const auto& c : cases) {
        const EpisodeFields card{QString::fromUtf8(c.total), c.count, QString()};
        // The -1 stands for a missing count in the failure message only; no row uses it as input.
        EXPECT_EQ(kx::episodeProgress(card), c.progress) << c.total << " / " << c.count.value_or(-1);
    }
}

TEST(EpisodeProgress, DebugText) {
    EXPECT_EQ((EpisodeProgress{7, "12"}).toString(), QStringLiteral("EpisodeProgress(current: 7, total: 12)"));
    EXPECT_EQ((EpisodeProgress{std::nullopt, "?"}).toString(), QStringLiteral("EpisodeProgress(current: null, total: ?)"));
}

// Display text prefers the trimmed episode text, then a total holding "/" as written, then
// "current / total". When the current is missing, the total fills its place, so "12" with count 0
// shows "12 / 12" but gets no badge. A total of "1" with count 2 is not a single film, and "01" is
// not one either.
TEST(EpisodeDisplay, SingleFilmAndTexts) {
    const struct {
        const char* total;
        std::optional<qint64> count;
        const char* episodeText;
        bool singleFilm;
        // Built from the progress alone: the episode text "Tập 5 Vietsub" changes the display but
        // leaves the badge at "Tập 5 / 12". Single films have none.
        std::optional<QString> badge;
        std::optional<QString> display;
    } cases[] = {
        {"1", noCount, "", true, std::nullopt, "1 / 1"},
        {"1", 1, "", true, std::nullopt, "1 / 1"},
        {"1", 2, "", false, "Tập 2 / 1", "2 / 1"},
        {"1/1", noCount, "", true, std::nullopt, "1/1"},
        {"01", noCount, "", false, "Tập 1 / 01", "1 / 01"},
        {"7/12", noCount, "", false, "Tập 7 / 12", "7/12"},
        {" 7/12 ", noCount, "", false, "Tập 7 / 12", "7/12"},
        {"12", 5, "", false, "Tập 5 / 12", "5 / 12"},
        {"12", 0, "", false, std::nullopt, "12 / 12"},
        {"Full", noCount, "", false, std::nullopt, std::nullopt},
        {"", noCount, "", false, std::nullopt, std::nullopt},
        {"12", 5, "  Tập 5 Vietsub  ", false, "Tập 5 / 12", "Tập 5 Vietsub"},
        {"Full", noCount, "Trọn bộ", false, std::nullopt, "Trọn bộ"},
        {"12", 5, "   ", false, "Tập 5 / 12", "5 / 12"},
    };
    for (const auto& c : cases) {
        const EpisodeFields card{QString::fromUtf8(c.total), c.count, QString::fromUtf8(c.episodeText)};
        // Names the row for all three checks below, which print no input of their own.
        SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.count.value_or(-1)) + " / " + c.episodeText);
        EXPECT_EQ(kx::isSingleFilm(card), c.singleFilm);
        EXPECT_EQ(kx::episodeBadgeText(card), c.badge);
        EXPECT_EQ(kx::episodeDisplayText(card), c.display);
    }
}

// Card records reach the functions directly, whether they expose fields or getters.
struct CardWithFields {
    // The member names are what the functions look for, so they must stay the same here and in the
    // getter variant.
    QString totalEpisodes;
    std::optional<qint64> episodeCount;
    QString episodeText;
};

class CardWithGetters {
public:
    QString totalEpisodes() const { return QStringLiteral("12"); }
    // An optional int rather than qint64, so the narrower count type must be accepted too.
    std::optional<int> episodeCount() const { return 5; }
    QString episodeText() const { return QString(); }
};

TEST(EpisodeDisplay, TakesCardRecords) {
    const CardWithFields fields{QStringLiteral("7/12"), std::nullopt, QString()};
    EXPECT_EQ(kx::episodeBadgeText(fields), QStringLiteral("Tập 7 / 12"));
    EXPECT_EQ(kx::episodeProgress(CardWithGetters()), (EpisodeProgress{5, "12"}));
    EXPECT_EQ(kx::episodeDisplayText(CardWithGetters()), QStringLiteral("5 / 12"));
    EXPECT_FALSE(kx::isSingleFilm(CardWithGetters()));
}

}  // namespace

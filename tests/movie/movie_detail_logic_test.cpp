// The title page's pure rules: episode ranges, the watch button's target, the newest
// episode, tags, compact counts and the monthly VIP price.
#include "data/models/payment.h"
#include "services/catalog/movie_detail_logic.h"
#include "qt_printers.h"

#include <gtest/gtest.h>


namespace {

using kx::Episode;
using kx::ProgressItem;
using kx::WatchKind;

// Fills just the id and title. Tests that need sources set them on the returned episode.
Episode movieLogicEpisode(const QString& id, const QString& title) {
    Episode episode;
    episode.id = id;
    episode.title = title;
    return episode;
}

// Ids and titles run from 1, so "eN" sits at index N-1. The watch target cases count on this: "e6"
// is index 5.
QList<Episode> movieLogicNumbered(int count) {
    QList<Episode> episodes;
    for (int n = 1; n <= count; ++n)
        episodes.append(movieLogicEpisode(QStringLiteral("e%1").arg(n), QStringLiteral("Tập %1").arg(n)));
    return episodes;
}

// The position is fixed at 100 of 1000 seconds, so records differ by episode, completion and time
// alone. A null time stands for a record that has none.
ProgressItem movieLogicProgress(const QString& episodeId, bool completed, std::optional<QDateTime> updatedAt) {
    ProgressItem item;
    item.episodeId = episodeId;
    item.positionSec = 100;
    item.durationSec = 1000;
    item.completed = completed;
    item.updatedAt = updatedAt;
    return item;
}

// The date and UTC are fixed, so two times compare by hour alone, whatever the machine's zone. The
// hour must lie in 0 to 23 for QTime to be valid.
QDateTime movieLogicAt(int hour) {
    return QDateTime(QDate(2025, 3, 1), QTime(hour, 0), Qt::UTC);
}

TEST(MovieDetailLogic, RangesCutByFiftyAndLabelledByTheirNumbers) {
    // 120 episodes cut by fifty leave a last range of twenty. The end index is exclusive while the
    // label counts from one and includes its end: indexes 50 to 99 read "51–100".
    const QList<kx::EpisodeRange> ranges = kx::buildEpisodeRanges(movieLogicNumbered(120));
    ASSERT_EQ(ranges.size(), 3);
    EXPECT_EQ(ranges[0], (kx::EpisodeRange{0, 50, QStringLiteral("Tập 1–50")}));
    EXPECT_EQ(ranges[1], (kx::EpisodeRange{50, 100, QStringLiteral("Tập 51–100")}));
    EXPECT_EQ(ranges[2], (kx::EpisodeRange{100, 120, QStringLiteral("Tập 101–120")}));
    EXPECT_EQ(ranges[2].toString(), QStringLiteral("EpisodeRange(100, 120, Tập 101–120)"));
    EXPECT_EQ(kx::rangeIndexOf(ranges, 0), 0);
    // Index 50 equals the first range's exclusive end, so it belongs to the second.
    EXPECT_EQ(kx::rangeIndexOf(ranges, 50), 1);
    EXPECT_EQ(kx::rangeIndexOf(ranges, 119), 2);
    // Index 120 lies in no range, and the lookup answers the first range, not an invalid index.
    EXPECT_EQ(kx::rangeIndexOf(ranges, 120), 0);
    EXPECT_TRUE(kx::buildEpisodeRanges({}).isEmpty());

    // Untitled episodes count by position; out-of-order numbers give the extremes.
    EXPECT_EQ(kx::buildEpisodeRanges({movieLogicEpisode("a", ""), movieLogicEpisode("b", "")}).first().label,
              QStringLiteral("Tập 1–2"));
    EXPECT_EQ(kx::buildEpisodeRanges({movieLogicEpisode("a", "Tập 9"), movieLogicEpisode("b", "Tập 3"),
                                      movieLogicEpisode("c", "Tập 5")})
                  .first()
                  .label,
              QStringLiteral("Tập 3–9"));
    // When the lowest and highest numbers are the same, the label gives the number once, without a
    // dash.
    EXPECT_EQ(kx::buildEpisodeRanges({movieLogicEpisode("a", "Tập 7")}).first().label, QStringLiteral("Tập 7"));
}

// One row of the table: the progress records to start from and the target expected. The index
// counts from zero and the label from one, so index 3 goes with "tập 4".
struct WatchTargetCase {
    const char* name;
    QList<ProgressItem> records;
    qsizetype index;
    WatchKind kind;
    QString label;
};

class MovieDetailWatchTarget : public testing::TestWithParam<WatchTargetCase> {};

TEST_P(MovieDetailWatchTarget, PicksTheEpisodeTheButtonOpens) {
    const WatchTargetCase& c = GetParam();
    kx::ProgressMap progress;
    for (const ProgressItem& item : c.records)
        progress.insert(item.episodeId, item);
    // Every case runs against the same twelve episodes, which makes "e12" the last one, with
    // nothing after it to go on to.
    const std::optional<kx::WatchTarget> target = kx::resolveWatchTarget(movieLogicNumbered(12), progress);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->index, c.index);
    EXPECT_EQ(target->kind, c.kind);
    EXPECT_EQ(target->label(), c.label);
}

// The record with the latest time decides. In "next", e3 at 10:00 beats e5 at 8:00, and since e3
// is completed the target moves on to e4, index 3. A completed last episode is offered again
// instead. A record without a time loses to one with a time, whichever comes first. The names
// become part of the test names, so they must be unique and use just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovieDetailWatchTarget,
    testing::Values(
        WatchTargetCase{"nothing", {}, 0, WatchKind::start, "Xem tập 1"},
        WatchTargetCase{"next",
                        {movieLogicProgress("e3", true, movieLogicAt(10)),
                         movieLogicProgress("e5", false, movieLogicAt(8))},
                        3, WatchKind::next, "Xem tập 4"},
        WatchTargetCase{"resume", {movieLogicProgress("e6", false, movieLogicAt(8))}, 5, WatchKind::resume,
                        "Xem tiếp tập 6"},
        WatchTargetCase{"rewatch", {movieLogicProgress("e12", true, movieLogicAt(8))}, 11, WatchKind::rewatch,
                        "Xem lại tập 12"},
        WatchTargetCase{"equalTimesKeepTheEarlier",
                        {movieLogicProgress("e2", false, movieLogicAt(8)),
                         movieLogicProgress("e7", false, movieLogicAt(8))},
                        1, WatchKind::resume, "Xem tiếp tập 2"},
        WatchTargetCase{"missingTimeFirstLosesToALaterTime",
                        {movieLogicProgress("e2", false, std::nullopt),
                         movieLogicProgress("e7", false, movieLogicAt(8))},
                        6, WatchKind::resume, "Xem tiếp tập 7"},
        WatchTargetCase{"missingTimeLaterNeverWins",
                        {movieLogicProgress("e2", false, movieLogicAt(8)),
                         movieLogicProgress("e7", false, std::nullopt)},
                        1, WatchKind::resume, "Xem tiếp tập 2"}),
    [](const testing::TestParamInfo<WatchTargetCase>& info) { return std::string(info.param.name); });

TEST(MovieDetailLogic, LatestEpisodePicksTheLastOfEqualNumbersUnlessItIsTheTarget) {
    const QList<Episode> episodes = {movieLogicEpisode("a", "1"), movieLogicEpisode("b", "2"),
                                     movieLogicEpisode("c", "2")};
    // The titles give the numbers 1, 2 and 2. The highest number is shared, and the later of the
    // two, index 2, is chosen.
    const std::optional<kx::LatestEpisodeTarget> latest = kx::resolveLatestEpisode(episodes, std::nullopt);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->index, 2);
    EXPECT_EQ(latest->label(), QStringLiteral("Xem tập mới nhất · Tập 2"));
    // The watch button already opens index 2, so a second button for the same episode is not
    // offered.
    const kx::WatchTarget onNewest{episodes[2], 2, WatchKind::resume};
    EXPECT_FALSE(kx::resolveLatestEpisode(episodes, onNewest));
    EXPECT_FALSE(kx::resolveLatestEpisode({}, std::nullopt));
    // A title of spaces gives no number, so the inline form falls back to the bare word.
    EXPECT_EQ(kx::episodeInlineTitle(movieLogicEpisode("x", "  ")), QStringLiteral("tập"));
    EXPECT_EQ(kx::tvEpisodeTitle(movieLogicEpisode("x", "12"), 0), QStringLiteral("Tập 12"));
    // Without a number in the title, the zero-based index plus one is used: 4 gives 5.
    EXPECT_EQ(kx::tvEpisodeTitle(movieLogicEpisode("x", ""), 4), QStringLiteral("Tập 5"));
}

TEST(MovieDetailLogic, QualityTagTakesTheLargestVideoAndTheStrongestRange) {
    kx::MovieDetail detail;
    // The height of 1600 is below that of a 16:9 4K picture, so this source checks that a wide
    // film still gets the 4K tag.
    kx::EpisodeSource wide;
    wide.kind = "mkv";
    wide.video = kx::VideoInfo{};
    wide.video->width = 3840;
    wide.video->height = 1600;
    wide.variant = "hdr";
    // Smaller than the other source but with the stronger range. The expected "4K DV" therefore
    // joins the size of one source with the range of the other.
    kx::EpisodeSource dv;
    dv.kind = "hls";
    dv.video = kx::VideoInfo{};
    dv.video->height = 1080;
    dv.video->range = "dv";
    Episode episode = movieLogicEpisode("e1", "Tập 1");
    episode.sources = {wide, dv};
    detail.episodes = {episode};
    EXPECT_EQ(kx::qualityTagLabel(detail), QStringLiteral("4K DV"));
    EXPECT_FALSE(kx::qualityTagLabel(kx::MovieDetail{}));
    EXPECT_TRUE(kx::canDownloadEpisode(episode));
    // The mkv source beside the HLS one is enough to keep the episode from counting as HLS only.
    EXPECT_FALSE(kx::isHlsOnlyEpisode(episode));
}

TEST(MovieDetailLogic, CompactCounts) {
    // The decimal is cut, not rounded: 1999 gives "1,9k". A zero decimal is dropped, so 1050 gives
    // "1k", and negative counts show as zero.
    const std::vector<std::pair<qint64, QString>> cases = {
        {-5, "0"}, {999, "999"}, {1000, "1k"}, {1050, "1k"}, {1500, "1,5k"}, {1999, "1,9k"},
        {1'000'000, "1tr"}, {12'345'678, "12,3tr"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(kx::formatCompactCount(count), text) << count;
}

TEST(MovieDetailLogic, MonthlyPriceFromTheShortestPlan) {
    kx::VipPlan month;
    month.months = 1;
    month.amount = 79'000;
    kx::VipPlan quarter;
    quarter.months = 3;
    quarter.amount = 199'000;
    // Zero months cannot be divided by, so this plan must be passed over even though its amount is
    // the lowest.
    kx::VipPlan free;
    free.months = 0;
    free.amount = 10;
    // The shortest plan sets the price, not the cheapest month: the quarter comes to 66,333 a
    // month, yet 79,000 is expected.
    EXPECT_EQ(kx::minMonthlyPrice({quarter, free, month}), 79'000);
    EXPECT_EQ(kx::vipButtonLabel(kx::minMonthlyPrice({quarter, month})), QStringLiteral("Lên VIP từ 79.000 đ/tháng"));
    // 199,000 over three months is 66,333.33, given as a whole number.
    EXPECT_EQ(kx::minMonthlyPrice({quarter}), 66'333);
    EXPECT_FALSE(kx::minMonthlyPrice({free}));
    EXPECT_EQ(kx::vipButtonLabel(std::nullopt), QStringLiteral("Lên VIP"));
}

TEST(MovieDetailLogic, ImagesDropRepeatsAndBlanks) {
    kx::MovieDetail detail;
    // The spaces around the poster's address are trimmed before comparing, so the banner counts as
    // its repeat. With the blank and the repeated gallery entry gone too, two images are left.
    detail.card.poster = " https://img/p.jpg ";
    detail.banner = "https://img/p.jpg";
    detail.gallery = {"", "https://img/g.jpg", "https://img/g.jpg"};
    const QList<kx::DetailImage> images = kx::buildDetailImages(detail);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0], (kx::DetailImage{"https://img/p.jpg", kx::DetailImageKind::poster}));
    EXPECT_EQ(kx::imageIndexOf(images, kx::DetailImageKind::other), 1);
    // No image of the banner kind is left in the list, and the lookup then answers index 0, where
    // the poster with the same address stands.
    EXPECT_EQ(kx::imageIndexOf(images, kx::DetailImageKind::banner), 0);
}

}  // namespace

// The rankings' rules: a title's trend and its spoken suffix and badge, the meta line,
// the leaderboard's rows, rank text and initials, and where shop pictures live.
#include "services/shop/leaderboard.h"
#include "features/ranking/ranking_screen.h"
#include "services/shop/shop_image_url.h"
#include "core/network/api_exception.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kx::RankTrend;

kx::RankedMovie rankingTestTitle(std::optional<qint64> change, bool isNew = false, qint64 views = 0,
                                 const QString& country = {}) {
    kx::RankedMovie ranked;
    ranked.rank = 4;
    ranked.viewCount = views;
    ranked.rankChange = change;
    ranked.isNew = isNew;
    ranked.movie.title = QStringLiteral("Đấu Phá");
    ranked.movie.country = country;
    return ranked;
}

TEST(RankingTrend, NewWinsThenTheChangeDecides) {
    struct Case {
        std::optional<qint64> change;
        bool isNew;
        RankTrend trend;
        QString spoken;
        QString badge;
    };
    const Case cases[] = {
        {5, true, RankTrend::isNew, ", mới lên bảng", "MỚI"},
        {std::nullopt, true, RankTrend::isNew, ", mới lên bảng", "MỚI"},
        {std::nullopt, false, RankTrend::unknown, "", ""},
        {0, false, RankTrend::same, ", giữ nguyên hạng", "–"},
        {3, false, RankTrend::up, ", tăng 3 hạng", "+3"},
        {-2, false, RankTrend::down, ", giảm 2 hạng", "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.change ? QString::number(*c.change) : QStringLiteral("none")).toStdString()
                                        << " new " << c.isNew);
        const kx::RankedMovie ranked = rankingTestTitle(c.change, c.isNew);
        EXPECT_EQ(kx::rankTrend(ranked), c.trend);
        EXPECT_EQ(kx::rankTrendSemantics(ranked), c.spoken);
        EXPECT_EQ(kx::rankChangeBadgeText(ranked), c.badge);
    }
}

TEST(RankingMeta, CountryViewsAndPeriod) {
    EXPECT_EQ(kx::rankingMeta(rankingTestTitle(0, false, 1500, QStringLiteral("Trung Quốc")), kx::RankingRange::week),
              QStringLiteral("Trung Quốc · 1,5 N lượt xem tuần này"));
    EXPECT_EQ(kx::rankingMeta(rankingTestTitle(0, false, 1500, QStringLiteral("  ")), kx::RankingRange::day),
              QStringLiteral("1,5 N lượt xem hôm nay"));
    EXPECT_EQ(kx::rankingMeta(rankingTestTitle(0, false, 999), kx::RankingRange::month),
              QStringLiteral("999 lượt xem tháng này"));
}

TEST(RankingErrorBlock, NetworkFailuresNameTheMissingNetwork) {
    const auto server = std::make_exception_ptr(kx::ApiException(QStringLiteral("BOOM"), QStringLiteral("Lỗi máy chủ."), 500));
    const kx::RankingErrorBlock failed = kx::rankingErrorBlock(server, QStringLiteral("Không tải được Top Cường Giả"));
    EXPECT_EQ(failed.title, QStringLiteral("Không tải được Top Cường Giả"));
    EXPECT_EQ(failed.message, QStringLiteral("Lỗi máy chủ."));
    EXPECT_FALSE(failed.network);

    const auto other = std::make_exception_ptr(std::runtime_error("parse"));
    const kx::RankingErrorBlock plain = kx::rankingErrorBlock(other, QStringLiteral("Không tải được bảng xếp hạng"));
    EXPECT_EQ(plain.title, QStringLiteral("Không tải được bảng xếp hạng"));
    EXPECT_TRUE(plain.message.isEmpty());
}

kx::LeaderboardEntry leaderboardTestEntry(qint64 rank, const QString& name, bool isMe = false) {
    kx::LeaderboardEntry entry;
    entry.rank = rank;
    entry.name = name;
    entry.isMe = isMe;
    return entry;
}

QStringList leaderboardTestNames(const QList<kx::LeaderboardEntry>& rows) {
    QStringList names;
    for (const kx::LeaderboardEntry& row : rows)
        names << row.name + u'#' + kx::leaderboardRankText(row.rank);
    return names;
}

TEST(LeaderboardRows, TheUsersOwnEntryIsAddedOnlyWhenMissing) {
    kx::Leaderboard board;
    board.items = {leaderboardTestEntry(1, "An"), leaderboardTestEntry(2, "Bình")};
    EXPECT_EQ(leaderboardTestNames(kx::leaderboardDisplayRows(board)), QStringList({"An#1", "Bình#2"}));

    kx::Leaderboard listed = board;
    listed.items[1].isMe = true;
    listed.me = leaderboardTestEntry(2, "Bình", true);
    EXPECT_EQ(leaderboardTestNames(kx::leaderboardDisplayRows(listed)), QStringList({"An#1", "Bình#2"}));

    kx::Leaderboard missing = board;
    missing.me = leaderboardTestEntry(0, "Phong", true);
    EXPECT_EQ(leaderboardTestNames(kx::leaderboardDisplayRows(missing)), QStringList({"An#1", "Bình#2", "Phong#—"}));
}

TEST(LeaderboardRows, RankTextAndInitials) {
    EXPECT_EQ(kx::leaderboardRankText(0), QStringLiteral("—"));
    EXPECT_EQ(kx::leaderboardRankText(-3), QStringLiteral("—"));
    EXPECT_EQ(kx::leaderboardRankText(12), QStringLiteral("12"));

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("nguyễn văn an"), QStringLiteral("NA")},
        {QStringLiteral("  ơn \t"), QStringLiteral("Ơ")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        // A letter outside the basic plane is one character, not half of one.
        {QStringLiteral("𝒜lpha beta"), QStringLiteral("𝒜B")},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(kx::initialsOf(name), initials) << name.toStdString();
}

TEST(ShopImageUrl, RelativeValuesJoinTheSiteWithOneSlash) {
    struct Case {
        QString value;
        QString base;
        std::optional<QString> url;
    };
    const Case cases[] = {
        {"/img/a.png", "https://h/", QStringLiteral("https://h/img/a.png")},
        {"img/a.png", "https://h", QStringLiteral("https://h/img/a.png")},
        {"img/a.png", "https://h/", QStringLiteral("https://h/img/a.png")},
        {" https://cdn/x.png ", "https://h/", QStringLiteral("https://cdn/x.png")},
        {"http://cdn/x.png", "", QStringLiteral("http://cdn/x.png")},
        {"", "https://h/", std::nullopt},
        {"  ", "https://h/", std::nullopt},
        {"/img/a.png", "", std::nullopt},
        // Only a lower-case scheme counts as absolute.
        {"HTTPS://x", "https://h", QStringLiteral("https://h/HTTPS://x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::shopImageUrl(c.value, c.base), c.url) << c.value.toStdString() << " on " << c.base.toStdString();
}

}  // namespace

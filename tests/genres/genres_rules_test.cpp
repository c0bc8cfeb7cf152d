// The genre browser's rules as values: reading the route query, the sort options, the
// count line, the origin of a card, and the page bar's items, buttons and guard.
#include "data/models/movie_card.h"
#include "data/models/category.h"
#include "features/genres/genre_list.h"
#include "features/genres/genres_filter_state.h"
#include "services/catalog/genres_logic.h"
#include "qt_printers.h"
#include "ui/kx_pagination.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Query = QMap<QString, QString>;

// Values are trimmed and then compared exactly, so " score " is taken while "Latest" and "CN" are
// not. A status must be 0 or 2. The category has no table to check against, so an unknown alias
// passes through and only a blank one is dropped. Fields not named in an expected value keep their
// defaults.
TEST(GenresRules, RouteQueryKeepsOnlyValuesOfTheTables) {
    const struct {
        Query query;
        kx::ParsedGenreFilters expected;
    } cases[] = {
        {{}, {}},
        {{{"trang-thai", " 2 "}}, {.status = 2}},
        {{{"trang-thai", "0"}}, {.status = 0}},
        {{{"trang-thai", "1"}}, {}},
        {{{"trang-thai", "ab"}}, {}},
        {{{"trang-thai", ""}}, {}},
        {{{"sap-xep", "Latest"}}, {}},
        {{{"sap-xep", " score "}}, {.sort = "score"}},
        {{{"nguon", "cn"}}, {.country = "cn"}},
        {{{"nguon", "CN"}}, {}},
        {{{"nguon", "kr"}}, {}},
        {{{"the-loai", "   "}}, {}},
        {{{"the-loai", " khong-co-the-loai "}}, {.category = "khong-co-the-loai"}},
        {{{"the-loai", "hanh-dong"}, {"nguon", "jp"}, {"trang-thai", "2"}, {"sap-xep", "likes"}},
         {.category = "hanh-dong", .country = "jp", .sort = "likes", .status = 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::parseGenreFilters(c.query), c.expected) << c.query.keys().join(u',').toStdString();
}

// Reduces options to their labels in order, so one comparison checks both which sorts are offered
// and how they are arranged.
QStringList genresRulesLabels(const QList<kx::GenreOption>& options) {
    QStringList labels;
    for (const kx::GenreOption& option : options)
        labels.append(option.label);
    return labels;
}

TEST(GenresRules, SortOptionsDropFilterSortsOnlyWhenUnsupported) {
    EXPECT_EQ(genresRulesLabels(kx::genreSortOptionsFor(false)),
              QStringList({"Mới cập nhật", "Xem nhiều", "Điểm cao"}));
    const QStringList all{"Mới cập nhật", "Xem nhiều", "Được thích", "Năm ra mắt", "Điểm cao"};
    // Unknown support is treated like support: likes and year disappear only after a definite
    // false.
    EXPECT_EQ(genresRulesLabels(kx::genreSortOptionsFor(std::nullopt)), all);
    EXPECT_EQ(genresRulesLabels(kx::genreSortOptionsFor(true)), all);
}

TEST(GenresRules, CountText) {
    // Thousands are set apart with a dot. The optional third argument picks the short form with
    // "·", and an empty title drops the genre part from either form.
    EXPECT_EQ(kx::genreCountText("Hành động", 1234), "1.234 phim thuộc thể loại Hành động");
    EXPECT_EQ(kx::genreCountText("Hành động", 1234, true), "1.234 phim · Hành động");
    EXPECT_EQ(kx::genreCountText("", 1234), "1.234 phim");
    EXPECT_EQ(kx::genreCountText("", 0, true), "0 phim");
}

TEST(GenresRules, OriginOfACard) {
    // The match ignores case and copes with text whose accents are stored as separate marks. When
    // a country names both origins, as in "Trung - Nhật", Chinese wins. A country that names
    // neither gives no origin rather than a guess.
    const struct {
        QString country;
        std::optional<QString> origin;
    } cases[] = {
        {"Trung Quốc", "cn"},
        {"NHẬT BẢN", "jp"},
        {QString::fromUtf8("Nhật Bản").normalized(QString::NormalizationForm_D), "jp"},
        {"Trung - Nhật", "cn"},
        {"Hàn Quốc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        kx::MovieCard card;
        card.country = c.country;
        EXPECT_EQ(kx::genreCountryOf(card), c.origin) << c.country.toStdString();
    }
}

// Writes the bar as one line of text, with "…" for an item that has no page number, so the cases
// below read like the bar itself.
QString genresRulesItems(qint64 current, qint64 total) {
    QStringList parts;
    for (const auto& item : kx::kxPaginationItems(current, total))
        parts.append(item ? QString::number(*item) : QStringLiteral("…"));
    return parts.join(u' ');
}

TEST(GenresRules, PageItemsWindowAndGaps) {
    // The rule behind the rows: the first page, the last page and two on either side of the
    // current one. For 6 of 12 that is 1, 4 to 8 and 12, with gaps between. For 5 of 10 the window
    // is 3 to 7, and page 2 alone would be missing, so it is shown instead of a gap. A current
    // page outside the range is moved to the nearest end; a total of 0 gives nothing.
    const struct {
        qint64 current, total;
        QString items;
    } cases[] = {
        {1, 2, "1 2"},
        {1, 7, "1 2 3 … 7"},
        {4, 7, "1 2 3 4 5 6 7"},
        {5, 10, "1 2 3 4 5 6 7 … 10"},
        {6, 12, "1 … 4 5 6 7 8 … 12"},
        {10, 10, "1 … 8 9 10"},
        {0, 10, "1 2 3 … 10"},
        {99, 10, "1 … 8 9 10"},
        {1, 1, "1"},
        {1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(genresRulesItems(c.current, c.total), c.items) << c.current << "/" << c.total;
}

TEST(GenresRules, PageButtonsClampAndKeepTheCurrentPageEnabled) {
    // One page or none leaves nothing to choose, so there are no buttons.
    EXPECT_TRUE(kx::kxPaginationButtons(1, 1, true).isEmpty());
    EXPECT_TRUE(kx::kxPaginationButtons(3, 0, true).isEmpty());

    using Kind = kx::KxPageButton::Kind;
    // Past the count: acts from the last page.
    const auto past = kx::kxPaginationButtons(9, 3, true);
    // Seven for three pages: first, previous, pages 1 to 3, next and last.
    ASSERT_EQ(past.size(), 7);
    EXPECT_EQ(past[0].label, "Trang đầu");
    EXPECT_TRUE(past[1].hasAction);
    // Page 9 of 3 is treated as page 3, so the previous button leads to 2.
    EXPECT_EQ(past[1].target, 2);
    EXPECT_TRUE(past[4].active);
    // Index 4 is page 3, behind the two leading buttons and pages 1 and 2.
    EXPECT_EQ(past[4].label, "Trang 3");
    EXPECT_EQ(past[5].kind, Kind::next);
    // On the last page neither next nor last has anywhere to go.
    EXPECT_TRUE(past[5].disabled());
    EXPECT_TRUE(past[6].disabled());

    // While loading nothing acts, yet the current page keeps its look.
    for (const kx::KxPageButton& button : kx::kxPaginationButtons(2, 3, false)) {
        EXPECT_FALSE(button.hasAction) << button.label.toStdString();
        // Having no action and looking disabled are separate things: the active page has no action
        // here, yet it is not reported as disabled.
        EXPECT_EQ(button.disabled(), !button.active) << button.label.toStdString();
    }
}

TEST(GenresRules, GoAsksOnlyForAnotherPageInRangeWhileEnabled) {
    kx::KxPaginationState bar;
    bar.setPage(2);
    bar.setTotalPages(5);
    QSignalSpy asked(&bar, &kx::KxPaginationState::pageRequested);
    // Four refusals in a row: the current page, one below the range, one above it, and a valid
    // page while the bar is disabled. None may emit the signal.
    bar.go(2);
    bar.go(0);
    bar.go(6);
    bar.setEnabled(false);
    bar.go(3);
    EXPECT_EQ(asked.count(), 0);
    bar.setEnabled(true);
    bar.go(3);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 3);
    // A page below 1 counts as page 1.
    bar.setPage(0);
    // Page 0 is read as 1, so asking for 1 is asking for the current page and the count stays at
    // one.
    bar.go(1);
    EXPECT_EQ(asked.count(), 1);
}

TEST(GenresRules, RouteQueryAppliesOncePerDistinctQuery) {
    kx::GenresFilterState state;
    // The return value tells whether the query was applied; false means it matched the last one
    // and nothing was touched.
    EXPECT_TRUE(state.applyRoute({{"the-loai", "hanh-dong"}, {"sap-xep", "views"}}));
    EXPECT_EQ(state.category, "hanh-dong");
    EXPECT_EQ(state.sort, "views");

    // Only an origin: the category stays, the sort falls back to its default.
    EXPECT_TRUE(state.applyRoute({{"nguon", "jp"}}));
    // The category is the one part that survives when a new query leaves it out.
    EXPECT_EQ(state.category, "hanh-dong");
    EXPECT_EQ(state.country, "jp");
    EXPECT_EQ(state.sort, "latest");

    // A sort chosen on the screen survives the same query again.
    state.sort = "score";
    // The comparison uses the trimmed value, so " jp " is the same query as "jp" and the sort
    // chosen by hand is kept.
    EXPECT_FALSE(state.applyRoute({{"nguon", " jp "}}));
    EXPECT_EQ(state.sort, "score");

    // Values outside the tables join as empty: a query of only those is a new key.
    EXPECT_TRUE(state.applyRoute({{"trang-thai", "7"}}));
    // Applying the new key clears the origin and puts the sort back to its default, even though
    // its only value was rejected.
    EXPECT_EQ(state.country, std::nullopt);
    EXPECT_EQ(state.sort, "latest");
}

TEST(GenresRules, QueryDropsOriginAndFilterSortsWithoutSupport) {
    kx::GenresFilterState state;
    state.category = "hanh-dong";
    state.country = "cn";
    // Status 0 is a real choice and not the absence of one, so it must come out as 0 below.
    state.status = 0;
    for (const QString sort : {"likes", "year", "score"}) {
        state.sort = sort;
        const kx::GenreQuery unsupported = state.queryFor(false);
        EXPECT_EQ(unsupported.country, std::nullopt);
        // Of these three sorts, likes and year need the service's filter support and become
        // "latest" without it; score works either way.
        EXPECT_EQ(unsupported.sort, sort == "score" ? "score" : "latest");
        EXPECT_EQ(unsupported.category, "hanh-dong");
        EXPECT_EQ(unsupported.status, 0);
        // Unknown and true both pass the choices through. That the origin is still "cn" here,
        // after the unsupported query, also shows that queryFor does not alter the state.
        for (const std::optional<bool> supported : {std::optional<bool>(), std::optional<bool>(true)}) {
            const kx::GenreQuery query = state.queryFor(supported);
            EXPECT_EQ(query.country, "cn");
            EXPECT_EQ(query.sort, sort);
        }
    }
}

TEST(GenresRules, CategoryTitle) {
    kx::Category action;
    action.alias = "hanh-dong";
    action.title = "Hành động";
    // No category gives an empty title. An alias missing from the list is shown as it stands, so
    // the heading is not blank.
    EXPECT_EQ(kx::genresCategoryTitle(std::nullopt, {action}), "");
    EXPECT_EQ(kx::genresCategoryTitle(QString("hanh-dong"), {action}), "Hành động");
    EXPECT_EQ(kx::genresCategoryTitle(QString("la"), {action}), "la");
}

}  // namespace

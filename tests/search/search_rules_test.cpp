// The search rules as values: what is searchable, how the recent list changes and is
// read back from storage, filters on cards, and the texts of result posters and stories.
#include "data/models/movie_card.h"
#include "data/models/story.h"
#include "data/repositories/catalog_providers.h"
#include "features/search/recent_search_list.h"
#include "services/search/search_filter.h"
#include "services/search/search_query.h"
#include "features/search/search_result_texts.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Sets just the two fields the filters look at; the rest keeps the model's defaults, so tests on
// episodes fill those in on the returned card. Leaving out the status gives nullopt, which is not
// the same as 0, the status that the airing filter matches.
kx::MovieCard searchRulesCard(QString country, std::optional<qint64> status = std::nullopt) {
    kx::MovieCard card;
    card.country = std::move(country);
    card.statusCode = status;
    return card;
}

// Text needs two code points after trimming. " a " trims to one and fails, while "  ab " trims to
// two and passes.
TEST(SearchRules, SearchableCountsCodePointsOfTheTrimmedText) {
    const QString composed = QString::fromUtf8("ậ").normalized(QString::NormalizationForm_C);
    const QString decomposed = QString::fromUtf8("ậ").normalized(QString::NormalizationForm_D);
    // Checks the samples before they are used: the same letter is one UTF-16 unit composed and
    // three decomposed. If normalizing gave anything else, the rows built from them would no
    // longer cover the two forms.
    ASSERT_EQ(composed.size(), 1);
    ASSERT_EQ(decomposed.size(), 3);
    const struct {
        QString text;
        bool searchable;
    } cases[] = {
        {"a", false},
        {" a ", false},
        {"", false},
        {"   ", false},
        {"ab", true},
        {"  ab ", true},
        {composed, false},
        {composed + "n", true},
        {decomposed + "n", true},
        {QString::fromUtf8("😀"), false},  // one code point in two UTF-16 units
        {QString::fromUtf8("😀x"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(kx::isSearchable(c.text), c.searchable);
    }
}

TEST(SearchRules, AddingPutsTheTrimmedTextFirstOnceIgnoringCase) {
    // A match that differs in case is replaced by the new spelling, so "naruto" gives way to
    // "Naruto" instead of both staying.
    EXPECT_EQ(kx::addRecentSearch({"naruto", "one piece"}, "Naruto"), QStringList({"Naruto", "one piece"}));
    EXPECT_EQ(kx::addRecentSearch({"one piece"}, "  naruto "), QStringList({"naruto", "one piece"}));
    EXPECT_EQ(kx::addRecentSearch({"naruto", "one piece"}, "one piece"), QStringList({"one piece", "naruto"}));

    QStringList ten;
    // Counts down because the list is newest first: "query 10" lands at the front and "query 1" at
    // the end, which is the entry that an eleventh search pushes out.
    for (int i = 10; i >= 1; --i)
        ten.append(QStringLiteral("query %1").arg(i));
    const QStringList eleven = kx::addRecentSearch(ten, "query 11");
    ASSERT_EQ(eleven.size(), 10);
    EXPECT_EQ(eleven.first(), "query 11");
    EXPECT_EQ(eleven.last(), "query 2");  // the oldest went

    const QStringList current{"naruto"};
    // " x " trims to one code point, too short to search, so the list comes back as it was.
    EXPECT_EQ(kx::addRecentSearch(current, " x "), current);
}

// Adding ignores case, but removing does not. A stored list may hold "Naruto" and "naruto", or "
// x" and "x", as separate entries, and a looser comparison would take out more than the one asked
// for.
TEST(SearchRules, RemovingComparesExactly) {
    EXPECT_EQ(kx::removeRecentSearch({"naruto"}, "Naruto"), QStringList({"naruto"}));
    EXPECT_EQ(kx::removeRecentSearch({"naruto", "one piece"}, "naruto"), QStringList({"one piece"}));
    EXPECT_EQ(kx::removeRecentSearch({" naruto"}, "naruto"), QStringList({" naruto"}));
    EXPECT_TRUE(kx::removeRecentSearch({"naruto"}, "naruto").isEmpty());
}

// Anything that is not a JSON array gives an empty list. Within an array, non-strings, blank texts
// and exact repeats are skipped and the order is kept, so ["a", " ", "a", 3, "b"] becomes a, b.
TEST(SearchRules, StoredRecentSearchesDecodeLeniently) {
    QStringList fifteen;
    // The oldest-looking end is what gets cut: of q1 to q15 the first ten, q1 to q10, come back.
    for (int i = 1; i <= 15; ++i)
        fifteen.append(QStringLiteral("q%1").arg(i));
    const struct {
        const char* name;
        // nullopt stands for no stored value at all, a separate case from a stored text that is
        // empty; both decode to an empty list.
        std::optional<QString> stored;
        QStringList expected;
    } cases[] = {
        {"none", std::nullopt, {}},
        {"empty text", QString(), {}},
        {"not JSON", "[\"a\"", {}},
        {"object", R"({"a": "b"})", {}},
        {"string", R"("a")", {}},
        {"mixed", R"(["a", " ", "a", 3, "b"])", {"a", "b"}},
        {"leading blank kept", R"(["x", " x", "", null, "x", "   "])", {"x", " x"}},
        {"case counts", R"(["Naruto", "naruto"])", {"Naruto", "naruto"}},
        {"fifteen", kx::encodeRecent(fifteen), fifteen.mid(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kx::decodeRecent(c.stored), c.expected);
    }
    // What the list stores reads back unchanged.
    const QStringList list{"Naruto", " một \"hai\" ", "C++ & co"};
    // Blanks around an entry, quotes inside it and accented letters all have to survive the round
    // trip, since entries are later compared exactly.
    EXPECT_EQ(kx::decodeRecent(kx::encodeRecent(list)), list);
}

// Cards are matched by the country's name, ignoring case and Unicode form, so the code "cn" does
// not match. For airing, status 0 alone of those tried matches; a missing status is not taken as
// 0.
TEST(SearchRules, FiltersMatchCardsByCountryNameAndStatus) {
    using kx::SearchFilter;
    // Upper case and decomposed at once, so the row passes only if the comparison evens out both
    // differences.
    const QString japanDecomposed = QString::fromUtf8("NHẬT BẢN").normalized(QString::NormalizationForm_D);
    const struct {
        SearchFilter filter;
        kx::MovieCard card;
        bool matches;
    } cases[] = {
        {SearchFilter::all, searchRulesCard(""), true},
        {SearchFilter::chinese, searchRulesCard("Trung Quốc"), true},
        {SearchFilter::chinese, searchRulesCard("TRUNG QUỐC"), true},
        {SearchFilter::chinese, searchRulesCard("cn"), false},
        {SearchFilter::japanese, searchRulesCard("Nhật Bản"), true},
        {SearchFilter::japanese, searchRulesCard(japanDecomposed), true},
        {SearchFilter::japanese, searchRulesCard("Trung Quốc"), false},
        {SearchFilter::airing, searchRulesCard("", 0), true},
        {SearchFilter::airing, searchRulesCard("", 2), false},
        {SearchFilter::airing, searchRulesCard("", 7), false},
        {SearchFilter::airing, searchRulesCard(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((kx::toString(c.filter) + " " + c.card.country).toStdString());
        EXPECT_EQ(kx::searchFilterMatches(c.filter, c.card), c.matches);
    }

    const QList<kx::MovieCard> cards{searchRulesCard("Nhật Bản"), searchRulesCard("Hàn Quốc"),
                                     searchRulesCard("nhật")};
    // "nhật" alone is enough for the Japanese filter, and the kept cards stay in their order: the
    // first and third of the three.
    EXPECT_EQ(kx::applySearchFilter(cards, SearchFilter::japanese), (QList<kx::MovieCard>{cards[0], cards[2]}));
    EXPECT_EQ(kx::applySearchFilter(cards, SearchFilter::all), cards);

    EXPECT_EQ(kx::searchFilterLabel(SearchFilter::japanese), "Anime Nhật");
    // This is the short code, unlike the name that cards are matched by. A filter on status has no
    // country, so airing gives nullopt below.
    EXPECT_EQ(kx::searchFilterCountry(SearchFilter::chinese), "cn");
    EXPECT_EQ(kx::searchFilterStatus(SearchFilter::airing), "airing");
    EXPECT_EQ(kx::searchFilterCountry(SearchFilter::airing), std::nullopt);
}

// The total of 20 is right when the service did the filtering or when no filter is set. If the
// filter ran on this side, that total still covers other countries, so the two loaded items are
// counted instead.
TEST(SearchRules, CountFollowsWhetherTheServiceFiltered) {
    kx::PagedState<kx::MovieCard> state;
    state.items = {searchRulesCard("Nhật Bản"), searchRulesCard("Nhật Bản")};
    state.total = 20;
    EXPECT_EQ(kx::searchResultCount(state, kx::SearchFilter::japanese, false), 2);
    EXPECT_EQ(kx::searchResultCount(state, kx::SearchFilter::japanese, true), 20);
    EXPECT_EQ(kx::searchResultCount(state, kx::SearchFilter::all, false), 20);
    EXPECT_EQ(kx::searchCountText(4, "  naruto "), "4 kết quả cho \"naruto\"");
}

TEST(SearchRules, PosterBadgeAndMetaLines) {
    const struct {
        QString country;
        std::optional<QString> badge;
    } badges[] = {
        {"Trung Quốc", "Trung"}, {"  Nhật Bản ", "Nhật"}, {" Hàn Quốc ", "Hàn Quốc"}, {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& b : badges) {
        SCOPED_TRACE(b.country.toStdString());
        // Names are trimmed first, then the two known ones are shortened. Another country keeps
        // its whole trimmed name, and a blank one gives nullopt, not an empty badge.
        EXPECT_EQ(kx::searchLangBadge(searchRulesCard(b.country)), b.badge);
    }

    kx::MovieCard film = searchRulesCard("", 2);
    // A total of one episode makes the title a single film, so the line says that in place of an
    // episode number.
    film.totalEpisodes = "1";
    EXPECT_EQ(kx::searchMeta(film), "Phim lẻ · Hoàn thành");
    kx::MovieCard series = searchRulesCard("", 0);
    series.totalEpisodes = "7/12";
    EXPECT_EQ(kx::searchMeta(series), "Tập 7/12 · Đang ra");
    kx::MovieCard labelled = searchRulesCard("", 0);
    // A ready episode text is shown as it stands, without a second "Tập" put before it.
    labelled.episodeText = "Tập 3";
    EXPECT_EQ(kx::searchMeta(labelled), "Tập 3 · Đang ra");
    kx::MovieCard upcoming = searchRulesCard("", 1);
    // With no episode information the status stands alone, with no separator. An unknown status
    // such as 9 adds nothing, so that line ends up empty.
    EXPECT_EQ(kx::searchMeta(upcoming), "Sắp chiếu");
    EXPECT_EQ(kx::searchMeta(searchRulesCard("", 9)), "");

    kx::Story story;
    story.chapterCount = 120;
    // The number of audio chapters is not shown; being above zero is enough to add "có audio". Set
    // back to 0 below, that part goes.
    story.audioChapterCount = 5;
    EXPECT_EQ(kx::searchStoryMeta(story), "120 chương · có audio");
    story.author = "  Lâm Thanh Vũ ";
    story.audioChapterCount = 0;
    EXPECT_EQ(kx::searchStoryMeta(story), "Lâm Thanh Vũ · 120 chương");
    story.chapterCount = 1203;  // grouped as every other count
    EXPECT_EQ(kx::searchStoryMeta(story), "Lâm Thanh Vũ · 1.203 chương");
    // Each part without a value is left out, so a default story gives an empty line and not "0
    // chương".
    EXPECT_EQ(kx::searchStoryMeta(kx::Story()), "");
}

}  // namespace

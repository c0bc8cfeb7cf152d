// The free HD records read leniently from the service's JSON.
#include "../catalog/json_text.h"
#include "services/free_hd/free_hd_models.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <map>

namespace {

using kx::FreeHdEpisode;
using kx::FreeHdSource;
using kx::FreeHdSourceKind;
using kxtest::object;

// Each case holds raw JSON and a check of what is read from it. The loop at the end parses the
// text once and hands the object to the check, so a new reading rule needs only a new row.
TEST(FreeHdModels, LenientReading) {
    const struct {
        const char* what;
        QByteArray json;
        std::function<void(const QJsonObject&)> check;
    } cases[] = {
        {"a plain web thumb is dropped, a secure one is trimmed",
         R"({"thumb": "http://a/t.png", "poster": "  https://a/p.png  "})",
         [](const QJsonObject& o) {
             // The plain http address becomes nullopt, not an empty string, so the card simply has
             // no thumb. The https one loses the spaces around it.
             const kx::FreeHdCard card = kx::FreeHdCard::fromJson(o);
             EXPECT_EQ(card.thumb, std::nullopt);
             EXPECT_EQ(card.poster, "https://a/p.png");
         }},
        {"countries: exact API values only",
         R"({"a": "trung-quoc", "b": "china", "c": "TRUNG-QUOC", "d": 1, "e": "nhat-ban"})",
         [](const QJsonObject& o) {
             // Matching is by case and by type: "TRUNG-QUOC" is refused, and the number 1 is not
             // turned into text first, as it would be for a card's slug.
             EXPECT_EQ(kx::freeHdCountryFromApi(o["a"]), kx::FreeHdCountry::china);
             EXPECT_EQ(kx::freeHdCountryFromApi(o["b"]), std::nullopt);
             EXPECT_EQ(kx::freeHdCountryFromApi(o["c"]), std::nullopt);
             EXPECT_EQ(kx::freeHdCountryFromApi(o["d"]), std::nullopt);
             EXPECT_EQ(kx::freeHdCountryFromApi(o["e"]), kx::FreeHdCountry::japan);
         }},
        {"card texts from numbers and booleans, counts from texts",
         R"({"slug": 12, "name": true, "year": "2023", "totalEpisodes": "x", "done": "true", "hasApp4k": 1})",
         [](const QJsonObject& o) {
             // The text "2023" is read as the number 2023, but "x" gives no count at all rather
             // than 0. The text "true" and the number 1 both count as true for the flags.
             const kx::FreeHdCard card = kx::FreeHdCard::fromJson(o);
             EXPECT_EQ(card.slug, "12");
             EXPECT_EQ(card.name, "true");
             EXPECT_EQ(card.year, 2023);
             EXPECT_EQ(card.totalEpisodes, std::nullopt);
             EXPECT_TRUE(card.done);
             EXPECT_TRUE(card.hasApp4k);
         }},
        {"episodes: a numeric key names itself, empty keys and non-objects are skipped, duplicates stay",
         R"({"e": [{"key": 12}, {"key": "", "name": "x"}, 7, {"key": "a", "name": ""}, {"key": "a", "name": "A"}]})",
         [](const QJsonObject& o) {
             // Three of the five entries remain, in their order. Both 12, which has no name, and
             // the first "a", whose name is empty, take their key as name. The second "a" keeps
             // its own name "A".
             EXPECT_EQ(FreeHdEpisode::listFrom(o["e"]),
                       (QList<FreeHdEpisode>{{"12", "12"}, {"a", "a"}, {"a", "A"}}));
         }},
        {"sources: kinds exact, secure addresses only, trimmed",
         R"({"sources": [{"kind": "M3U8", "url": "https://a"}, {"kind": "m3u8", "url": "http://a"},
                         {"kind": "embed", "url": "  https://e/1  ", "server": " S "}, {"url": "https://b"}, 3]})",
         [](const QJsonObject& o) {
             // Only the third of five entries passes: the others fall on the capital kind, the
             // http address, the absent kind and the non-object. The address is trimmed, while the
             // server name " S " keeps its spaces.
             EXPECT_EQ(kx::FreeHdPlay::fromJson(o).sources,
                       (QList<FreeHdSource>{{" S ", FreeHdSourceKind::embed, "https://e/1"}}));
         }},
        {"a 4K alias of spaces is no link",
         R"({"app4k": {"alias": "   "}})",
         [](const QJsonObject& o) { EXPECT_EQ(kx::FreeHdDetail::fromJson(o).app4k, std::nullopt); }},
        {"a detail: card keys at the top, servers' non-objects dropped",
         R"({"slug": "s", "name": "N", "genres": ["a", "", 1], "servers": [{"name": 2, "episodes": [{"key": "1"}]}, "x"],
             "episodes": [{"key": "1", "name": "Một"}], "episodesError": 1, "app4k": {"alias": " k "}})",
         [](const QJsonObject& o) {
             // The card is read from the same object as the detail, not from a nested one. Numbers
             // are treated differently by field: server name 2 becomes "2", but a genre of 1 is
             // dropped along with the empty one.
             const kx::FreeHdDetail detail = kx::FreeHdDetail::fromJson(o);
             EXPECT_EQ(detail.card.slug, "s");
             EXPECT_EQ(detail.genres, QStringList{"a"});
             // An assertion, since the next checks index the first server and would read past an
             // empty list.
             ASSERT_EQ(detail.servers.size(), 1);
             EXPECT_EQ(detail.servers[0].name, "2");
             EXPECT_EQ(detail.servers[0].episodes, (QList<FreeHdEpisode>{{"1", "1"}}));
             EXPECT_EQ(detail.episodes, (QList<FreeHdEpisode>{{"1", "Một"}}));
             EXPECT_TRUE(detail.episodesError);
             ASSERT_TRUE(detail.app4k.has_value());
             EXPECT_EQ(detail.app4k->alias, "k");
         }},
        {"a play answer: an empty tap key stays, empty neighbours are none",
         R"({"tap": {"name": "Tập 1"}, "prev": "", "next": 2})",
         [](const QJsonObject& o) {
             // Unlike an entry of an episode list, the tap is kept without a key. For the
             // neighbours an empty text means there is none, and the number 2 becomes the key "2".
             const kx::FreeHdPlay play = kx::FreeHdPlay::fromJson(o);
             EXPECT_EQ(play.tap, (FreeHdEpisode{"", "Tập 1"}));
             EXPECT_EQ(play.prev, std::nullopt);
             EXPECT_EQ(play.next, "2");
         }},
    };
    // A failed ASSERT inside a check returns from that lambda only, so the remaining cases still
    // run; the trace says which case failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(object(c.json));
    }
    // Not an object at all: the defaults.
    EXPECT_EQ(kx::FreeHdDetail::fromJson(QJsonArray{1}), kx::FreeHdDetail{});
    EXPECT_EQ(kx::FreeHdPlay::fromJson(QJsonValue(3)), kx::FreeHdPlay{});
}

TEST(FreeHdModels, QueriesInOrderAndKeysThatSelectOneMember) {
    using Items = QList<std::pair<QString, QString>>;
    // The arguments are the limit, then the page, while the result lists page before limit. Items
    // is a list, so the comparison covers the order as well as the values.
    EXPECT_EQ((kx::FreeHdQuery{QStringLiteral("  mèo  "), false}.toQuery(24, 2)),
              (Items{{"q", "mèo"}, {"page", "2"}, {"limit", "24"}}));
    // A text of spaces trims to nothing, and then q is left out instead of being sent empty. The
    // layout flag is not part of the query either.
    EXPECT_EQ((kx::FreeHdQuery{QStringLiteral("   "), true}.toQuery(12, 1)), (Items{{"page", "1"}, {"limit", "12"}}));

    // Equal keys are one member of a family (a map) and hash alike; the layout flag parts them.
    const kx::FreeHdQuery phone{QStringLiteral("a"), false};
    const kx::FreeHdQuery desktop{QStringLiteral("a"), true};
    // The third entry equals the first, so the map keeps two of the three. Dropping the flag from
    // the ordering would leave one.
    std::map<kx::FreeHdQuery, int> members{{phone, 1}, {desktop, 2}, {kx::FreeHdQuery{QStringLiteral("a"), false}, 3}};
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(qHash(phone), qHash(kx::FreeHdQuery{QStringLiteral("a"), false}));
    const kx::FreeHdEpisodeRef ref{QStringLiteral("s"), QStringLiteral("1")};
    std::map<kx::FreeHdEpisodeRef, int> episodes{{ref, 1}, {kx::FreeHdEpisodeRef{QStringLiteral("s"), QStringLiteral("1")}, 2}};
    EXPECT_EQ(episodes.size(), 1u);
    EXPECT_EQ(qHash(ref), qHash(kx::FreeHdEpisodeRef{QStringLiteral("s"), QStringLiteral("1")}));
}

}  // namespace

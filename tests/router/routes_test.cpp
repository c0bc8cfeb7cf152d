// The location builders and navigation ids that screens and the shell use, and the
// encoding they rest on.
#include "platform/router/route_location.h"
#include "platform/router/uri_encoding.h"
#include "ui/nav/routes.h"

#include <gtest/gtest.h>

namespace {

using kx::Routes;

// Pins down the strings that navigation rests on: the locations built for screens, the way a query
// is read back, and the matching of a path to a movie page or a navigation entry. Most tests are
// tables of input and expected result run through one static function of Routes. The round-trip
// test joins the two halves, feeding a built location to the router's parser. A change to the
// encoding therefore has to be made on both sides.
TEST(Routes, BuildersEncodeTheirParts) {
    // Path parts and query values are encoded differently: "a b" becomes a%20b in a path but a+b
    // in a query. A literal plus in a query must then be %2B, as in "nam cao+" giving nam+cao%2B.
    // Escaping the slash, question mark and hash keeps "x/y?z#w" one path segment. Optional values
    // that say nothing, such as a gallery index of 0 or below or an empty comment id, leave their
    // key out.
    const std::pair<QString, QString> cases[] = {
        {Routes::movie("a b"), "/phim/a%20b"},
        {Routes::movie("đảo-hải-tặc"), "/phim/%C4%91%E1%BA%A3o-h%E1%BA%A3i-t%E1%BA%B7c"},
        {Routes::movie("x/y?z#w"), "/phim/x%2Fy%3Fz%23w"},
        {Routes::movie("it's(1)!~*._-"), "/phim/it's(1)!~*._-"},
        {Routes::movieGallery("abc"), "/phim/abc/anh"},
        {Routes::movieGallery("abc", 0), "/phim/abc/anh"},
        {Routes::movieGallery("abc", -2), "/phim/abc/anh"},
        {Routes::movieGallery("abc", 3), "/phim/abc/anh?i=3"},
        {Routes::movieComments("abc"), "/phim/abc/binh-luan"},
        {Routes::movieComments("abc", "", ""), "/phim/abc/binh-luan"},
        {Routes::movieComments("abc", "", "c1"), "/phim/abc/binh-luan?bl=c1"},
        {Routes::movieComments("abc", "t 1", "c&2"), "/phim/abc/binh-luan?luong=t+1&bl=c%262"},
        {Routes::watchEpisode("a b", "e&1"), "/xem?phim=a+b&tap=e%261"},
        {Routes::watchEpisode("x", "a=b/c~"), "/xem?phim=x&tap=a%3Db%2Fc~"},
        {Routes::story("tiên nghịch"), "/truyen/ti%C3%AAn%20ngh%E1%BB%8Bch"},
        {Routes::storyChapter("abc", 12), "/truyen/abc/12"},
        {Routes::storiesOfAuthor("nam cao+"), "/truyen?tacgia=nam+cao%2B"},
        {Routes::freeHdDetail("a b"), "/hoat-hinh/a%20b"},
        {Routes::freeHdWatch("a b"), "/hoat-hinh/a%20b/xem"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
}

TEST(Routes, QueryValuesSurviveTheRoundTrip) {
    // What a builder encodes, the router's query reading gives back.
    for (const QString& value : {QStringLiteral("a b+c"), QStringLiteral("e&1=2"), QStringLiteral("100%"),
                                 QStringLiteral("Thiên Hạ Đệ Nhất"), QString()}) {
        // The value is used for both keys, so an ampersand or equals sign left unescaped would
        // spill into a neighbouring key and fail. The blank QString() shows that watchEpisode
        // keeps a key even when its value is empty.
        const auto query = kx::RouteLocation::parse(Routes::watchEpisode(value, value)).query;
        EXPECT_EQ(query.value("phim"), value);
        EXPECT_EQ(query.value("tap"), value);
    }
}

TEST(Routes, QueryReadingIsLenient) {
    const auto query = kx::RouteQuery::parse(u"a=1&a=2&flag&=x&b=%zz&c=%E1%BA&&d=a%2Bb+c");
    EXPECT_EQ(query.value("a"), QString("1"));  // the first of repeated keys
    // A key without an equals sign is present with an empty value, which differs from the missing
    // key below that gives no value at all.
    EXPECT_EQ(query.value("flag"), QString(""));
    EXPECT_EQ(query.value(""), QString("x"));
    EXPECT_EQ(query.value("b"), QString("%zz"));  // a broken escape stays as written
    // E1 opens a three-byte UTF-8 sequence and only two bytes are given, so the decoder puts in
    // the replacement character and does not drop the pair.
    EXPECT_TRUE(query.value("c")->contains(QChar::ReplacementCharacter));  // not UTF-8
    // Plus signs have to become spaces before the escapes are decoded; the other way round, the
    // plus from %2B would be lost as well.
    EXPECT_EQ(query.value("d"), QString("a+b c"));
    EXPECT_FALSE(query.value("missing").has_value());
}

// Exactly one non-empty segment must follow /phim/, with at most one trailing slash: /phim/abc/
// passes, /phim/abc// does not. Subpages such as the gallery are not title pages.
TEST(Routes, IsMovieDetailTakesOnlyATitlePage) {
    const std::pair<QString, bool> cases[] = {
        {"/phim/abc", true},  {"/phim/abc/", true},     {"/phim/a%20b", true},
        {"/phim/", false},    {"/phim", false},         {"/phim/abc/anh", false},
        {"/phim/abc//", false}, {"/phim/abc/binh-luan", false}, {"/x/phim/abc", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Routes::isMovieDetail(path), expected) << path.toStdString();
}

TEST(Routes, NavIdForFindsTheOwningEntry) {
    // Some entries own the paths below them, as /truyen/x belongs to stories, while others match
    // exactly, so /the-loai/x falls back to home. A prefix has to end at a segment border:
    // /truyenx is not under /truyen. Unknown paths also give home.
    const std::pair<QString, QString> cases[] = {
        {"/", "home"},
        {"/tim-kiem", "search"},
        {"/the-loai", "genres"},
        {"/lich-chieu", "schedule"},
        {"/bang-xep-hang", "ranking"},
        {"/tu-bao-cac", "treasure"},
        {"/hoat-hinh", "freeHd"},
        {"/hoat-hinh/x/xem", "freeHd"},
        {"/truyen", "stories"},
        {"/truyen/x", "stories"},
        {"/truyenx", "home"},
        {"/thong-bao", "notifications"},
        {"/yeu-thich", "favorites"},
        {"/lich-su-xem", "history"},
        {"/da-tai", "downloads"},
        {"/tai-khoan", "account"},
        {"/tai-khoan/abc", "account"},
        {"/ho-so", "account"},
        {"/cai-dat", "account"},
        {"/bao-mat", "account"},
        {"/thiet-bi", "account"},
        {"/mua-vip", "account"},
        {"/donate", "account"},
        {"/lich-su-thanh-toan", "account"},
        {"/do-toc-do", "account"},
        {"/cap-nhat", "account"},
        {"/xac-nhan-tv", "account"},
        {"/ho-so/x", "home"},
        {"/phim/x", "home"},
        {"/the-loai/x", "home"},
        {"/khong-co", "home"},
    };
    for (const auto& [path, id] : cases)
        EXPECT_EQ(Routes::navIdFor(path), id) << path.toStdString();
}

// The order is part of what is checked, so moving an entry fails the test. Since home is also the
// fallback of navIdFor, the closing loop catches an entry whose path is not recognised there.
TEST(Routes, NavPathsListTheThirteenEntriesInOrder) {
    QStringList ids;
    QStringList paths;
    for (const auto& [id, path] : Routes::navPaths()) {
        ids << id;
        paths << path;
    }
    EXPECT_EQ(ids, QStringList({"home", "search", "genres", "schedule", "ranking", "treasure", "freeHd", "stories",
                                "notifications", "favorites", "history", "downloads", "account"}));
    EXPECT_EQ(paths, QStringList({"/", "/tim-kiem", "/the-loai", "/lich-chieu", "/bang-xep-hang", "/tu-bao-cac",
                                  "/hoat-hinh", "/truyen", "/thong-bao", "/yeu-thich", "/lich-su-xem", "/da-tai",
                                  "/tai-khoan"}));
    // Each path leads back to its own id.
    for (const auto& [id, path] : Routes::navPaths())
        EXPECT_EQ(Routes::navIdFor(path), id);
}

}  // namespace

// Release, speed-test, TV and comment records, and turning typed or scanned text into a
// TV sign-in code.
#include "data/models/comment.h"
#include "data/models/release.h"
#include "data/models/tv.h"
#include "qt_printers.h"

#include "json_text.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

using namespace kx;

namespace {

// Numbers are read loosely and flags strictly. The text "140" gives build 140 and 8.9 is cut to 8,
// but the text "true" leaves updateAvailable off because only a JSON boolean can turn a flag on.
TEST(ReleaseModels, ReleaseFlagsAreBooleansOnly) {
    const ReleaseInfo info = ReleaseInfo::fromJson(kxtest::jsonObject(R"({"version": "1.4.0", "buildNumber": "140",
        "sizeBytes": 8.9, "updateAvailable": "true", "mandatory": true, "sharedApk": {}})"));
    EXPECT_EQ(info.version, "1.4.0");
    EXPECT_EQ(info.buildNumber, 140);
    EXPECT_EQ(info.sizeBytes, 8);
    EXPECT_FALSE(info.updateAvailable);
    EXPECT_TRUE(info.mandatory);
    // The text sent for a platform can differ from its enumerator: androidTv becomes "android-tv",
    // with a hyphen.
    EXPECT_EQ(releasePlatformValue(ReleasePlatform::androidTv), "android-tv");
    EXPECT_EQ(releasePlatformValue(ReleasePlatform::macos), "macos");
}

// Both ends of an HTTP byte range are included, so 0 to 1048575 asks for 1048576 bytes and 10 to
// 10 for a single byte. An end before the start, a missing end or a negative start gives no header
// at all.
TEST(ReleaseModels, SpeedtestRangeHeader) {
    struct Case {
        const char* json;
        std::optional<QString> header;
    };
    // The two ends follow different rules: a start sent as the text "5" is read as 5, while an end
    // sent as the text "100" counts as missing. A fractional end is cut, so 99.9 becomes 99.
    const Case cases[] = {
        {R"({"rangeStart": 0, "rangeEnd": 1048575})", QStringLiteral("bytes=0-1048575")},
        {R"({"rangeStart": 10, "rangeEnd": 10})", QStringLiteral("bytes=10-10")},
        {R"({"rangeStart": 10, "rangeEnd": 9})", std::nullopt},
        {R"({"rangeStart": 0})", std::nullopt},
        {R"({"rangeStart": 0, "rangeEnd": "100"})", std::nullopt},  // only a number counts
        {R"({"rangeStart": -1, "rangeEnd": 100})", std::nullopt},
        {R"({"rangeStart": "5", "rangeEnd": 99.9})", QStringLiteral("bytes=5-99")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedtestTicket::fromJson(kxtest::jsonObject(c.json)).rangeHeader(), c.header) << c.json;
    // An empty object stands for an answer without any fields; the test length then falls back to
    // 10 seconds.
    EXPECT_EQ(SpeedtestTicket::fromJson({}).durationSec, 10);
}

// Blanks and hyphens are dropped, letters raised to capitals, and exactly eight characters must
// remain; a hyphen then goes after the fourth. So "ab cd-efgh" becomes ABCDEFGH and then
// ABCD-EFGH.
TEST(TvCodes, Normalize) {
    struct Case {
        std::optional<QString> input;
        std::optional<QString> code;
    };
    // The length limit applies to the raw input, blanks included: 32 blanks and 8 letters make 40
    // and pass, while one more blank is refused although the code is the same. The ß row matters
    // because its Unicode capital form is "SS", which would turn eight characters into nine.
    const Case cases[] = {
        {QStringLiteral("ab cd-efgh"), QStringLiteral("ABCD-EFGH")},
        {QStringLiteral(" 2345\t6789 "), QStringLiteral("2345-6789")},
        {QStringLiteral("ABCD-EFGHJ"), std::nullopt},  // nine characters
        {QStringLiteral("ABCD-EFGI"), std::nullopt},   // I is not in the alphabet
        {QStringLiteral("ABCD-EFG0"), std::nullopt},   // nor 0, O, 1 or L
        {QStringLiteral("ABCDEFGß"), std::nullopt},    // no letter grows into two
        {QString(33, u' ') + QStringLiteral("ABCDEFGH"), std::nullopt},  // 41 characters
        {QString(32, u' ') + QStringLiteral("ABCDEFGH"), QStringLiteral("ABCD-EFGH")},
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeTvCode(c.input), c.code) << c.input.value_or("<none>").toStdString();
}

// A code may come from a link's query, from a segment of its path, or from the middle of a
// sentence. Whatever the source, the result has the same form that normalizeTvCode gives.
TEST(TvCodes, FromQrOrPaste) {
    struct Case {
        QString text;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {"https://korvanta.example/tv?c=abcdefgh", QStringLiteral("ABCD-EFGH")},
        {"https://korvanta.example/tv?code=bad&c=wxyz2345", QStringLiteral("WXYZ-2345")},
        {"https://korvanta.example/tv/duyet/MNPQ-RSTU", QStringLiteral("MNPQ-RSTU")},
        {"https://korvanta.example/tv/MNPQRSTU/xem", QStringLiteral("MNPQ-RSTU")},  // last segment first, then earlier
        {"Mã đăng nhập TV của bạn: abcd-efgh, hết hạn sau 5 phút", QStringLiteral("ABCD-EFGH")},
        {"  ab cd ef gh  ", QStringLiteral("ABCD-EFGH")},
        {"   ", std::nullopt},
        {"https://korvanta.example/tv?c=ABCD", std::nullopt},
        {"mã: abci-efgh", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTvCodeFromQr(c.text), c.code) << c.text.toStdString();
    // The name sits inside the nested "tv" object; when "tv" is a plain text instead, the name is
    // empty and reading still succeeds.
    EXPECT_EQ(TvApproveResult::fromJson(kxtest::jsonObject(R"({"tv": {"name": "Tivi phòng khách"}})")).name, "Tivi phòng khách");
    EXPECT_EQ(TvApproveResult::fromJson(kxtest::jsonObject(R"({"tv": "x"})")).name, "");
}

// Four entries go in and two come out: the one with an empty id and the bare text "x" are dropped,
// while the numeric id 7 is kept as the text "7".
TEST(CommentModels, PageDropsCommentsWithoutIdAndReadsAuthors) {
    const CommentPage page = CommentPage::fromJson(kxtest::jsonObject(R"({"total": "41", "items": [
        {"id": "c1", "content": "Hay", "createdAt": "2025-06-01T09:00:00Z", "replyCount": "2",
         "likeCount": 3.7, "likedByMe": true,
         "user": {"id": "u1", "name": "Nam", "realm": "  Trúc Cơ  ", "pet": {"title": " Hạc ", "image": "i"}}},
        {"id": "", "content": "không id"},
        {"id": 7, "likeCount": "5", "likedByMe": 1, "user": {"realm": "   ", "pet": {"title": "   "}}},
        "x"]})"));
    // The JSON has neither page nor limit, so these are the defaults.
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.limit, 20);
    EXPECT_EQ(page.total, 41);
    ASSERT_EQ(page.items.size(), 2);
    const CommentItem& first = page.items[0];
    EXPECT_EQ(first.createdAt, QDateTime(QDate(2025, 6, 1), QTime(9, 0), QTimeZone::utc()));
    // The two counters are read differently: replyCount takes the text "2", while likeCount needs
    // a real number and cuts 3.7 to 3.
    EXPECT_EQ(first.replyCount, 2);
    EXPECT_EQ(first.likeCount, 3);
    EXPECT_TRUE(first.likedByMe);
    EXPECT_EQ(first.user.realm, QStringLiteral("Trúc Cơ"));
    EXPECT_EQ(first.user.pet, CommentPet{"Hạc"});
    const CommentItem& second = page.items[1];
    EXPECT_EQ(second.id, "7");
    EXPECT_EQ(second.likeCount, std::nullopt);  // a numeric text is not a number
    EXPECT_FALSE(second.likedByMe);
    EXPECT_EQ(second.user.realm, QString());  // blanks become the empty text, not none
    // A pet whose title is only blanks is dropped as a whole.
    EXPECT_EQ(second.user.pet, std::nullopt);
    // An empty realm gives none, unlike the blank one above, which gives an empty text.
    EXPECT_EQ(CommentUser::fromJson(kxtest::jsonObject(R"({"realm": ""})")).realm, std::nullopt);
    EXPECT_EQ(CommentUser::fromJson(QJsonValue(5)), CommentUser{});
}

// The same JSON is read by two types with different rules. A list item has no count when the field
// is missing or a text; the answer to a like always needs a number, so it reads "12" as 12 and a
// missing field as 0.
TEST(CommentModels, LikeCountsStayWithinRange) {
    struct Case {
        const char* json;
        std::optional<qint64> item;
        qint64 result;
    };
    // Counts are held between 0 and 2147483648, so -4 becomes 0 and 3000000000 becomes the upper
    // bound. The shift is done in qint64 because 1 shifted by 31 does not fit a 32-bit int.
    const Case cases[] = {
        {R"({"likeCount": -4})", 0, 0},
        {R"({"likeCount": 3000000000})", qint64(1) << 31, qint64(1) << 31},
        {R"({"likeCount": "12"})", std::nullopt, 12},
        {R"({})", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentItem::fromJson(kxtest::jsonObject(c.json)).likeCount, c.item) << c.json;
        EXPECT_EQ(CommentLikeResult::fromJson(kxtest::jsonObject(c.json)).likeCount, c.result) << c.json;
    }
}

TEST(CommentModels, CopyWithReplacesOnlyTheGivenFields) {
    CommentItem item;
    item.id = "c1";
    item.likeCount = 4;
    item.replyCount = 2;
    const CommentItem liked = item.copyWith({.likeCount = 5, .likedByMe = true});
    EXPECT_EQ(liked.likeCount, 5);
    EXPECT_TRUE(liked.likedByMe);
    EXPECT_EQ(liked.replyCount, 2);
    // This second copy names only replyCount, so the 5 from the first copy must survive instead of
    // returning to a default.
    EXPECT_EQ(liked.copyWith({.replyCount = 3}).likeCount, 5);
    EXPECT_EQ(commentSortValue(CommentSort::likes), "likes");
    EXPECT_EQ(commentSortLabel(CommentSort::newest), "Mới nhất");
    const CommentPostResult posted = CommentPostResult::fromJson(kxtest::jsonObject(R"({"id": "n1", "tuviGained": "2"})"));
    EXPECT_EQ(posted.tuviGained, 2);
    EXPECT_EQ(posted.createdAt, std::nullopt);
}

}  // namespace

// The comment rules and list helpers the controls share: merging pages, the send limit,
// the ban end, the failure messages and the local like toggle.
#include "core/network/api_exception.h"
#include "features/comments/comments_logic.h"
#include "features/comments/comments_state.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <stdexcept>

namespace {

using kx::ApiException;
using kx::CommentItem;

// Sets just the id and the content and leaves the other fields at CommentItem's defaults. The
// tests below lean on those defaults: likeCount starts without a value, so a fresh item has no
// like data, and replyCount starts at 0.
CommentItem rulesComment(const QString& id, const QString& content = QString()) {
    CommentItem item;
    item.id = id;
    item.content = content;
    return item;
}

// Items that share an id also share their content here ("from a" twice for {"a", "a"}), so a table
// built on this helper shows which ids survive a merge but not which copy did.
QList<CommentItem> rulesComments(const QStringList& ids) {
    QList<CommentItem> items;
    for (const QString& id : ids)
        items.append(rulesComment(id, QStringLiteral("from ") + id));
    return items;
}

// Keeps list order and repeated ids, so one comparison with a QStringList checks order, count and
// identity together.
QStringList rulesIds(const QList<CommentItem>& items) {
    QStringList ids;
    for (const CommentItem& item : items)
        ids.append(item.id);
    return ids;
}

// Duplicates are judged on the incoming side alone: an incoming item is dropped when its id is in
// the existing list or came earlier in the same page. With {a, b} and incoming {b, c, a}, b and a
// are known, c is appended, and the result is a, b, c. The existing list is not cleaned up, so {a,
// a} keeps both entries.
TEST(CommentRules, MergeKeepsExistingAndAddsOnlyUnseenIncoming) {
    const struct {
        const char* name;
        QStringList existing, incoming, merged;
    } cases[] = {
        {"both empty", {}, {}, {}},
        {"appends in order", {"a", "b"}, {"c", "d"}, {"a", "b", "c", "d"}},
        {"existing duplicates stay", {"a", "a"}, {"b"}, {"a", "a", "b"}},
        {"incoming seen in existing dropped", {"a", "b"}, {"b", "c", "a"}, {"a", "b", "c"}},
        {"incoming duplicates dropped after the first", {}, {"x", "y", "x", "y"}, {"x", "y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rulesIds(kx::mergeComments(rulesComments(c.existing), rulesComments(c.incoming))), c.merged)
            << c.name;

    // The first occurrence wins: the existing copy, not the incoming one.
    const QList<CommentItem> merged =
        kx::mergeComments({rulesComment("a", "old")}, {rulesComment("a", "new"), rulesComment("b", "b")});
    EXPECT_EQ(merged.first().content, "old");
}

TEST(CommentRules, LikeDataAndMappingOneId) {
    QList<CommentItem> items = rulesComments({"a", "b", "a"});
    EXPECT_FALSE(kx::hasLikeData(items));
    // A count of 0 still counts as data: what matters is that likeCount holds a value, and one
    // such item among the three is enough.
    items[1].likeCount = 0;
    EXPECT_TRUE(kx::hasLikeData(items));

    // The id "a" occurs twice on purpose. The callback has to run for both matches, giving 0 + 1 =
    // 1 at positions 0 and 2, while "b" between them keeps 0 and the order stays.
    const QList<CommentItem> mapped = kx::mapCommentId(
        items, "a", [](const CommentItem& item) { return item.copyWith({.replyCount = item.replyCount + 1}); });
    EXPECT_EQ(rulesIds(mapped), (QStringList{"a", "b", "a"}));
    EXPECT_EQ(mapped[0].replyCount, 1);
    EXPECT_EQ(mapped[1].replyCount, 0);
    EXPECT_EQ(mapped[2].replyCount, 1);
}

TEST(CommentRules, SendLimitCountsUtf16UnitsOfTheTrimmedText) {
    const QString emoji = QStringLiteral("😀");  // two UTF-16 units
    // Trimming comes before counting, and 1 to 1000 units are accepted. Three spaces, 1000 letters
    // and a newline are 1004 units raw but 1000 trimmed, so they pass. The emoji rows fix the
    // unit: 998 + 2 = 1000 passes, 999 + 2 = 1001 fails, though counting code points would see
    // 1000 there.
    const struct {
        const char* name;
        QString text;
        bool canSend;
    } cases[] = {
        {"empty", "", false},
        {"only spaces and newlines", "  \n\t ", false},
        {"one character among spaces", "  a  ", true},
        {"1000 units", QString(1000, u'x'), true},
        {"1000 units with spaces around", "   " + QString(1000, u'x') + "\n", true},
        {"1001 units", QString(1001, u'x'), false},
        {"an emoji ending at 1000", QString(998, u'x') + emoji, true},
        {"an emoji across the limit", QString(999, u'x') + emoji, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::canSendComment(c.text), c.canSend) << c.name;
}

TEST(CommentRules, BanEndComesOnlyFromACommentBanWithAReadableTime) {
    // Takes a QJsonValue rather than a string so that a row can also put a number in bannedUntil.
    const auto banned = [](const QJsonValue& until) {
        return std::make_exception_ptr(
            ApiException("COMMENT_BANNED", "Bạn đang bị cấm bình luận.", 403, QJsonObject{{"bannedUntil", until}}));
    };
    // QTime holds milliseconds, so this is the finest value to compare with: .123456 has to come
    // out as .123. The offset row names the same instant, as 17:00 at +07:00 is 10:00 UTC.
    const QDateTime utc(QDate(2026, 12, 20), QTime(10, 0, 0, 123), QTimeZone::utc());
    // Each way to get no end has its own row: text that is no time, a value that is not text,
    // missing details, a different code despite a readable time, a foreign exception type, and a
    // null pointer. The null must be caught before any rethrow, since std::rethrow_exception
    // requires a non-null pointer.
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::optional<QDateTime> until;
    } cases[] = {
        {"six fraction digits", banned("2026-12-20T10:00:00.123456Z"), utc},
        {"an offset", banned("2026-12-20T17:00:00.123+07:00"), utc},
        {"unparsable", banned("ngày mai"), std::nullopt},
        {"not a text", banned(1766224800), std::nullopt},
        {"no bannedUntil", std::make_exception_ptr(ApiException("COMMENT_BANNED", "x", 403)), std::nullopt},
        {"another code",
         std::make_exception_ptr(
             ApiException("FORBIDDEN", "x", 403, QJsonObject{{"bannedUntil", "2026-12-20T10:00:00Z"}})),
         std::nullopt},
        {"not a service error", std::make_exception_ptr(std::runtime_error("x")), std::nullopt},
        {"no failure", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> until = kx::bannedUntilOf(c.failure);
        EXPECT_EQ(until.has_value(), c.until.has_value()) << c.name;
        // A difference in presence is already reported above. Both sides must hold a value before
        // they are dereferenced.
        if (until && c.until)
            EXPECT_EQ(until->toUTC(), *c.until) << c.name;
    }
}

TEST(CommentRules, ErrorMessages) {
    const QString fallback = "Không gửi được bình luận. Vui lòng thử lại.";
    const QString offline = "Không có kết nối mạng. Vui lòng thử lại.";
    // Connection failures share one text whatever the exception carries. Otherwise the service's
    // own message is shown if it has one, and the fallback covers an empty message and exceptions
    // of other types.
    const struct {
        const char* name;
        std::exception_ptr failure;
        QString message;
    } cases[] = {
        {"network", std::make_exception_ptr(ApiException::network()), offline},
        {"time-out", std::make_exception_ptr(ApiException::timeout()), offline},
        {"the service's message", std::make_exception_ptr(ApiException("COMMENT_BANNED", "Bạn đang bị cấm.", 403)),
         "Bạn đang bị cấm."},
        {"no message", std::make_exception_ptr(ApiException("SERVER_ERROR", "", 500)), fallback},
        {"not a service error", std::make_exception_ptr(std::runtime_error("boom")), fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::commentErrorMessage(c.failure), c.message) << c.name;

    // A second argument replaces the default fallback in both cases that use it: a foreign
    // exception and an empty service message.
    const QString deleteFailed = "Không xoá được bình luận.";
    EXPECT_EQ(kx::commentErrorMessage(std::make_exception_ptr(std::runtime_error("x")), deleteFailed), deleteFailed);
    EXPECT_EQ(kx::commentErrorMessage(std::make_exception_ptr(ApiException("X", "", 500)), deleteFailed), deleteFailed);
}

TEST(CommentRules, ToggledLikeMovesTheCountTowardTheNewState) {
    // Without a count the toggle does nothing at all, so likedByMe stays true in the first row.
    // Otherwise the flag flips and the count moves by one: 4 becomes 5 on a like, 5 becomes 4 on
    // an unlike. At 0 the flag still flips, but the count stops at 0 instead of reaching -1.
    const struct {
        const char* name;
        std::optional<qint64> count;
        bool liked;
        std::optional<qint64> nextCount;
        bool nextLiked;
    } cases[] = {
        {"no count: unchanged", std::nullopt, true, std::nullopt, true},
        {"like", 4, false, 5, true},
        {"unlike", 5, true, 4, false},
        {"unlike at 0 stays 0", 0, true, 0, false},
    };
    for (const auto& c : cases) {
        CommentItem item = rulesComment("a");
        item.likeCount = c.count;
        item.likedByMe = c.liked;
        const CommentItem toggled = kx::toggledLike(item);
        EXPECT_EQ(toggled.likeCount, c.nextCount) << c.name;
        EXPECT_EQ(toggled.likedByMe, c.nextLiked) << c.name;
    }
}

TEST(CommentRules, InitialsTakeWholeFirstLettersOfTheFirstAndLastWords) {
    // QString stores this letter as a surrogate pair, so taking just the first QChar would cut it
    // in half.
    const QString outsideBmp = QString::fromUcs4(U"\U0001D49C");  // a letter beyond the BMP
    // Extra blanks are skipped and middle words ignored: "nguyễn  văn an" gives N and A. A single
    // word gives one letter, not the same one twice, and a blank name gives "?".
    const struct {
        QString name;
        QString initials;
    } cases[] = {
        {QStringLiteral("  nguyễn  văn an "), QStringLiteral("NA")},
        {QStringLiteral("an"), QStringLiteral("A")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral(" \t\n "), QStringLiteral("?")},
        {outsideBmp + QStringLiteral("bc đức"), outsideBmp + QStringLiteral("Đ")},
        {outsideBmp, outsideBmp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(kx::commentInitials(c.name), c.initials);
    }
}

TEST(CommentRules, DisplayNameAndLikeLabel) {
    CommentItem item = rulesComment(QStringLiteral("c1"));
    item.user.id = QStringLiteral("u1");
    item.user.name = QStringLiteral("  Hải Yến ");
    // The signed-in user's own comment reads "Bạn" even though it has a name. Other names are
    // trimmed first, so one made of spaces falls through to "Người dùng".
    const struct {
        const char* what;
        std::optional<QString> userId;
        QString author;
        QString expected;
    } cases[] = {
        {"someone else", QStringLiteral("u2"), QStringLiteral("  Hải Yến "), QStringLiteral("Hải Yến")},
        {"signed out", std::nullopt, QStringLiteral("Hải Yến"), QStringLiteral("Hải Yến")},
        {"own", QStringLiteral("u1"), QStringLiteral("Hải Yến"), QStringLiteral("Bạn")},
        {"no name", QStringLiteral("u2"), QStringLiteral("   "), QStringLiteral("Người dùng")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item.user.name = c.author;
        EXPECT_EQ(kx::commentDisplayName(item, c.userId), c.expected);
    }
    // An empty user id matches nobody, not even an author without id.
    item.user.id.clear();
    EXPECT_FALSE(kx::isOwnComment(item, QString()));

    // A negative count is shown as 0.
    EXPECT_EQ(kx::likeLabel(-3), QStringLiteral("Thích · 0"));
    EXPECT_EQ(kx::likeLabel(0), QStringLiteral("Thích · 0"));
    EXPECT_EQ(kx::likeLabel(12), QStringLiteral("Thích · 12"));
}

}  // namespace

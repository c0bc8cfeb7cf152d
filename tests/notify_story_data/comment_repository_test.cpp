// Comments, TV approval, release and speed-test calls against the stand-in service: what
// each request carries and what comes back.
#include "data/repositories/comment_repository.h"
#include "data/repositories/release_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/tv_repository.h"
#include "qt_printers.h"
#include "service_fixture.h"

#include <QJsonArray>

using namespace kx;
using devservice::DevRequest;
using kxtest::await;

namespace {

class CommentRepositoryTest : public kxtest::ServiceTest {
protected:
    void SetUp() override {
        // The base setup runs first because the repository is built from the client the base class
        // holds.
        ServiceTest::SetUp();
        comments = std::make_unique<CommentRepository>(client);
    }
    std::unique_ptr<CommentRepository> comments;
};

TEST_F(CommentRepositoryTest, ListsAskForTwentyAndSendSortOnlyWhenNotNewest) {
    const CommentPage newest = await(comments->list("m01", 1, CommentSort::newest));
    // Copied by value, so it still describes this call after the second list adds to the log.
    const DevRequest first = service->requestLog().last();
    EXPECT_EQ(first.queryValue("movieId"), "m01");
    EXPECT_EQ(first.queryValue("page"), "1");
    EXPECT_EQ(first.queryValue("limit"), "20");
    EXPECT_FALSE(first.query.hasQueryItem("sort"));
    EXPECT_EQ(first.header("authorization"), "Bearer token-1");
    // An ASSERT, so that a short page ends the test before items[0] is read out of range.
    ASSERT_EQ(newest.items.size(), 3);
    EXPECT_EQ(newest.items[0].id, "c4");

    const CommentPage byLikes = await(comments->list("m01", 1, CommentSort::likes));
    EXPECT_EQ(service->requestLog().last().queryValue("sort"), "likes");
    EXPECT_EQ(byLikes.items[0].likeCount, 30);
    EXPECT_EQ(byLikes.items[1].id, "c1");
    EXPECT_TRUE(byLikes.items[1].likedByMe);
    EXPECT_EQ(byLikes.items[1].replyCount, 2);
    EXPECT_EQ(byLikes.items[1].user.realm, QStringLiteral("Trúc Cơ"));
}

TEST_F(CommentRepositoryTest, ReadingWorksSignedOutWithoutAToken) {
    // Waiting matters here: the next request must be prepared after the token is gone, or it would
    // still carry the header.
    kxtest::await(tokens->clear());
    const CommentPage replies = await(comments->replies("m01", "c1", 1));
    const DevRequest sent = service->requestLog().last();
    EXPECT_FALSE(sent.hasHeader("authorization"));
    EXPECT_EQ(sent.queryValue("parentId"), "c1");
    EXPECT_EQ(sent.queryValue("limit"), "20");
    ASSERT_EQ(replies.items.size(), 2);
    EXPECT_FALSE(replies.items[0].likedByMe);
    EXPECT_EQ(replies.items[1].user.pet, std::nullopt);  // a pet named only by blanks

    // Changes need a signed-in user and are refused before anything is sent.
    service->clearLog();
    EXPECT_EQ(apiErrorOf(comments->like("c1")).code(), "UNAUTHORIZED");
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(CommentRepositoryTest, PostsTrimmedContentAndAReplysParent) {
    // Blanks and the newline go from both ends only; the space inside "Hay quá!" stays.
    const CommentPostResult reply = await(comments->post("m01", "  Hay quá!  \n", QStringLiteral("c1")));
    EXPECT_EQ(onlyRequestTo("/api/v1/comments").jsonBody(),
              (QJsonObject{{"movieId", "m01"}, {"parentId", "c1"}, {"content", "Hay quá!"}}));
    EXPECT_FALSE(reply.id.isEmpty());
    EXPECT_EQ(reply.tuviGained, 10);
    EXPECT_TRUE(reply.createdAt.has_value());

    // Without this the first post would still be in the log and onlyRequestTo would find two
    // requests on the path.
    service->clearLog();
    await(comments->post("m01", "Bình luận mới", std::nullopt));
    EXPECT_FALSE(onlyRequestTo("/api/v1/comments").jsonBody().contains("parentId"));
    // The second post has no parent, so it is not among the replies of c1 and the reply posted
    // first is still the last one.
    EXPECT_EQ(await(comments->replies("m01", "c1", 1)).items.last().content, "Hay quá!");

    // Removing the posted reply by its returned id takes the list from three back to the two the
    // service started with.
    await(comments->del(reply.id));
    EXPECT_EQ(await(comments->replies("m01", "c1", 1)).items.size(), 2);
}

TEST_F(CommentRepositoryTest, LikesAndUnlikes) {
    // The counts come from the service: c4 starts at 30, so a like gives 31 and the unlike below
    // returns to 30.
    EXPECT_EQ(await(comments->like("c4")), (CommentLikeResult{true, 31}));
    EXPECT_EQ(onlyRequestTo("/api/v1/comments/c4/like").jsonBody(), QJsonObject());
    EXPECT_EQ(await(comments->unlike("c4")), (CommentLikeResult{false, 30}));
    EXPECT_EQ(service->requestLog().last().method, "DELETE");
    EXPECT_EQ(apiErrorOf(comments->like("missing")).code(), "COMMENT_NOT_FOUND");
}

TEST_F(CommentRepositoryTest, ReportReasonIsTrimmedCutAndLeftOutWhenBlank) {
    const QString path = QStringLiteral("/api/v1/comments/c5/report");
    await(comments->report("c5", "   \n "));
    // The raw body is compared, so sending an empty reason instead of no reason would fail here.
    EXPECT_EQ(service->requestsTo(path).last().body, "{}");

    // One unit over the limit of 300, with two spaces around it to fix the order of steps. Cutting
    // before trimming would spend two of the 300 units on spaces and leave only 298 letters.
    const QString long301 = QString(301, u'a');
    await(comments->report("c5", "  " + long301 + "  "));
    EXPECT_EQ(service->requestsTo(path).last().jsonBody()["reason"].toString(), QString(300, u'a'));

    // The 300th unit would be the first half of an emoji: the whole emoji goes.
    const QString emojiAtCut = QString(299, u'b') + QStringLiteral("😀") + QStringLiteral("c");
    // The text has 299 + 2 + 1 = 302 UTF-16 units, since the emoji is a surrogate pair. A plain
    // cut at 300 would leave half of the pair, so the result stops at 299.
    await(comments->report("c5", emojiAtCut));
    EXPECT_EQ(service->requestsTo(path).last().jsonBody()["reason"].toString(), QString(299, u'b'));
}

TEST_F(CommentRepositoryTest, CommentIdsTravelAsOnePathSegment) {
    // An unescaped slash would start a new path segment and an unescaped question mark would start
    // the query.
    EXPECT_EQ(commentPath("x/1?y"), "/comments/x%2F1%3Fy");
    const CommentLikeResult liked = await(comments->like("x/1?y"));
    EXPECT_TRUE(liked.liked);
    const DevRequest sent = service->requestLog().last();
    // The raw path is read because a decoded one would not show whether the slash had been
    // escaped.
    EXPECT_EQ(sent.rawPath, "/api/v1/comments/x%2F1%3Fy/like");
    EXPECT_TRUE(sent.query.isEmpty());
    await(comments->report("x/1?y", "spam"));  // the service finds the comment by its whole id
}

TEST_F(CommentRepositoryTest, TvApprovalSendsTheWrittenCode) {
    TvRepository tv(client);
    // Spaces are dropped, letters raised to capitals and the eight characters grouped by four: "ab
    // cd efgh" goes out as "ABCD-EFGH".
    EXPECT_EQ(await(tv.approve("ab cd efgh", false)).name, "Tivi phòng khách");
    EXPECT_EQ(onlyRequestTo("/api/v1/tv/approve").jsonBody(),
              (QJsonObject{{"code", "ABCD-EFGH"}, {"replaceDevice", false}}));

    // The refusal does not use up the code: the same one succeeds on the next line once
    // replaceDevice is true.
    EXPECT_EQ(apiErrorOf(tv.approve("WXYZ2345", false)).code(), "DEVICE_LIMIT");
    EXPECT_EQ(await(tv.approve("WXYZ2345", true)).name, "Tivi phòng ngủ");

    service->clearLog();
    // The exception is made on the client, with a 404 status although no response came in; the
    // empty log at the end proves it.
    const ApiException refused = apiErrorOf(tv.approve("ABCD-EFGO", false));  // O is not in the alphabet
    EXPECT_EQ(refused.code(), "CODE_NOT_FOUND");
    EXPECT_EQ(refused.message(), "Mã không đúng hoặc đã hết hạn");
    EXPECT_EQ(refused.statusCode(), 404);
    EXPECT_TRUE(refused.details().isEmpty());
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(CommentRepositoryTest, LatestReleaseGoesWithoutAToken) {
    ReleaseRepository releases(client);
    const ReleaseInfo info = await(releases.latest(ReleasePlatform::macos, 120));
    const DevRequest sent = onlyRequestTo("/api/v1/releases/latest");
    // The fixture is still signed in here, so the missing header is a property of this call and
    // not of the token store.
    EXPECT_FALSE(sent.hasHeader("authorization"));
    EXPECT_EQ(sent.queryValue("platform"), "macos");
    EXPECT_EQ(sent.queryValue("build"), "120");
    EXPECT_EQ(info.version, "1.4.0");
    EXPECT_EQ(info.buildNumber, 140);
    // True because the build asked about, 120, is lower than the released 140.
    EXPECT_TRUE(info.updateAvailable);
    // A SHA-256 digest is 32 bytes, which is 64 characters in hexadecimal.
    EXPECT_EQ(info.sha256.size(), 64);

    EXPECT_EQ(apiErrorOf(releases.latest(ReleasePlatform::linux, 1)).code(), "NO_RELEASE");
}

TEST_F(CommentRepositoryTest, SpeedtestTicketNamesARangeOfTheServedFile) {
    SpeedtestRepository speedtest(client);
    const SpeedtestTicket ticket = await(speedtest.ticket());
    EXPECT_EQ(ticket.url, base + "/api/v1/speedtest/file");
    EXPECT_EQ(ticket.durationSec, 5);
    // Both ends of a byte range are inclusive, so 0-1048575 covers 1048576 bytes, the 1024 * 1024
    // checked below.
    EXPECT_EQ(ticket.rangeHeader(), QStringLiteral("bytes=0-1048575"));

    // The ticket only describes the download, so the test performs it through the raw client,
    // passing on the ticket's range.
    http::RequestOptions request = client->raw().prepare("GET", ticket.url);
    request.headers.set("Range", *ticket.rangeHeader());
    // This makes the response data hold a QByteArray; with another alternative in the variant,
    // get_if below would return null.
    request.responseType = http::ResponseType::bytes;
    const http::HttpResponse file = await(client->raw().fetch(request));
    // 206 means the service honoured the range; a 200 would mean the whole file was sent.
    EXPECT_EQ(file.statusCode, 206);
    const QByteArray* bytes = std::get_if<QByteArray>(&file.data);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->size(), 1024 * 1024);

    kxtest::await(tokens->clear());
    EXPECT_EQ(apiErrorOf(speedtest.ticket()).code(), "UNAUTHORIZED");
}

}  // namespace

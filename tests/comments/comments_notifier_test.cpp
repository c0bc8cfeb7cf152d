// A title's comment state against the stand-in service: paging, the order, reply threads,
// posting, likes, deleting, the deep link, a change of user and a container that goes away
// while requests run.
#include "features/comments/comments_notifier.h"
#include "../catalog/catalog_service_fixture.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"

#include <QJsonArray>

namespace {

using devservice::DevReply;
using devservice::DevRequest;
using kx::CommentItem;
using kx::CommentsNotifier;
using kx::CommentSort;
using kx::CommentsState;
using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;

const QString notifierTestLinhVuc = QStringLiteral("m06");  // "linh-vuc-thanh-phong": 45 comments
// Top-level lists and reply pages share this path and differ by parentId, so a scripted GET answer
// goes to whichever of them asks next. The order of scripts and calls matters in the tests below.
const QString notifierTestCommentsPath = QStringLiteral("/api/v1/comments");

// Passing nullopt leaves the likeCount key out altogether, which is how a service without like
// counts is played.
QJsonObject notifierTestComment(const QString& id, std::optional<qint64> likeCount = 3, bool liked = false) {
    QJsonObject comment{{"id", id},
                        {"content", "Bình luận " + id},
                        {"createdAt", "2025-07-01T08:00:00.000Z"},
                        {"user", QJsonObject{{"id", "u-x"}, {"name", "Khách"}}},
                        {"likedByMe", liked}};
    if (likeCount)
        comment.insert("likeCount", *likeCount);
    return comment;
}

// The item count is free to disagree with limit and total. That lets one or two comments stand for
// a full page, since whether another page is due follows from page, limit and total.
DevReply notifierTestPage(qint64 page, qint64 total, const QJsonArray& items, qint64 limit = 20) {
    return DevReply::json(QJsonObject{{"page", page}, {"limit", limit}, {"total", total}, {"items", items}});
}

// Keeps order and duplicates, so comparing the result checks both.
QStringList notifierTestIds(const QList<CommentItem>& items) {
    QStringList ids;
    for (const CommentItem& item : items)
        ids.append(item.id);
    return ids;
}

// Awaits a like and tells whether its id was still pending when the failure arrived;
// fails the test when the like did not fail.
QCoro::Task<bool> pendingWhenLikeFailed(CommentsNotifier* notifier, QString id) {
    try {
        QCoro::Task<> like = notifier->toggleLike(id);
        co_await std::move(like);
    } catch (const kx::ApiException&) {
        // Read inside the handler, at the moment the failure arrives: true here would mean the
        // caller hears of the failure before the pending mark is gone.
        co_return notifier->state().likePending.contains(id);
    }
    // FAIL() contains a plain return, which a coroutine may not have, so an unexpected success is
    // reported by an exception that comes out of the awaiting test.
    throw std::runtime_error("the like did not fail");
}

class CommentsNotifierTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        signIn();
        // The override puts the notifier on the same client as the base fixture, so its requests
        // land in the log and scripts the tests use.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::commentRepositoryProvider.overrideWithValue(std::make_shared<kx::CommentRepository>(client))});
    }
    // The container goes first, while the client and service of the base fixture still exist.
    void TearDown() override { container.reset(); }

    CommentsNotifier& notifier(const QString& title = notifierTestLinhVuc) {
        return container->notifier(kx::commentsProvider(title));
    }
    // Returns a copy, so a state a test has saved is a snapshot that later changes do not touch.
    CommentsState state(const QString& title = notifierTestLinhVuc) {
        return container->read(kx::commentsProvider(title));
    }
    // The state once the first load is over.
    CommentsState loaded(const QString& title = notifierTestLinhVuc) {
        // Asking for the notifier starts the first load. A failed load also ends loading, so the
        // result may carry an error instead of items, and callers that expect items must check for
        // them.
        notifier(title);
        EXPECT_TRUE(runUntil([&] { return !state(title).roots.loading; }));
        return state(title);
    }
    // Changes only the user id the providers see. The access token is separate, so a test that
    // signs out has to clear that as well.
    void setUser(std::optional<QString> id) { container->notifier(kx::signedInUserIdProvider).set(std::move(id)); }

    // The top-level list requests (not replies) so far.
    QList<DevRequest> listRequests() const {
        QList<DevRequest> lists;
        for (const DevRequest& request : service->requestsTo(notifierTestCommentsPath)) {
            // Posts use the same path, hence the check on the method as well as on parentId.
            if (request.method == "GET" && request.queryValue("parentId").isEmpty())
                lists.append(request);
        }
        return lists;
    }
    QStringList pagesAsked() const {
        QStringList pages;
        for (const DevRequest& request : listRequests())
            pages.append(request.queryValue("page"));
        return pages;
    }
    QList<DevRequest> replyRequests(const QString& parentId) const {
        QList<DevRequest> replies;
        for (const DevRequest& request : service->requestsTo(notifierTestCommentsPath)) {
            if (request.method == "GET" && request.queryValue("parentId") == parentId)
                replies.append(request);
        }
        return replies;
    }

    // Held by pointer so that a test can replace it for a fresh state or drop it while requests
    // run.
    std::unique_ptr<kx::ProviderContainer> container;
};

TEST_F(CommentsNotifierTest, FirstLoadRunsAfterBuildAndPagesThroughFortyFive) {
    const CommentsState initial = state();
    EXPECT_TRUE(initial.roots.loading);
    EXPECT_TRUE(listRequests().isEmpty());  // queued after build, not inside it

    const CommentsState first = loaded();
    ASSERT_EQ(first.roots.items.size(), 20);
    EXPECT_EQ(first.roots.items.first().id, "lv-01");
    EXPECT_EQ(first.roots.total, 45);
    EXPECT_TRUE(first.supportsLikes);
    EXPECT_EQ(first.sort, CommentSort::newest);

    // The 45 comments arrive as 20, 20 and 5.
    await(notifier().loadMore());
    EXPECT_EQ(state().roots.items.size(), 40);
    await(notifier().loadMore());
    EXPECT_EQ(state().roots.items.size(), 45);
    EXPECT_EQ(state().roots.page, 3);
    // Page 3 of 20 covers 60 places, more than the total of 45, so this call sends nothing and the
    // list of asked pages stays at three.
    await(notifier().loadMore());
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(listRequests().first().queryValue("movieId"), notifierTestLinhVuc);
    // Newest is the default order and is sent by leaving the parameter out.
    EXPECT_FALSE(listRequests().first().query.hasQueryItem("sort"));
}

TEST_F(CommentsNotifierTest, DuplicateIdsStayOnTheFirstPageAndGoOnLaterOnes) {
    // A total of 40 with a limit of 20 makes a second page due, although this page brings only
    // three items.
    service->script(
        "GET", notifierTestCommentsPath,
        notifierTestPage(1, 40, {notifierTestComment("a"), notifierTestComment("a"), notifierTestComment("b")}), 1);
    service->script(
        "GET", notifierTestCommentsPath,
        notifierTestPage(2, 40, {notifierTestComment("b"), notifierTestComment("c"), notifierTestComment("c")}), 1);
    EXPECT_EQ(notifierTestIds(loaded().roots.items), (QStringList{"a", "a", "b"}));
    await(notifier().loadMore());
    // The first page was taken as it came, with both a's. From the second page, b is dropped
    // because it is already listed and the second c because it repeats within the page, which
    // leaves one new comment.
    EXPECT_EQ(notifierTestIds(state().roots.items), (QStringList{"a", "a", "b", "c"}));
}

TEST_F(CommentsNotifierTest, LoadMoreAsksOnlyWhenAPageIsDue) {
    const struct {
        const char* name;
        qint64 total;
        bool failNextFirst;  // a failed next page is stored before the call
        QStringList pages;
    } cases[] = {
        {"page 2 of 40", 40, false, {"1"}},
        {"page 2 of 41", 41, false, {"1", "3"}},
        {"a stored error does not stop it", 41, true, {"1", "3", "3"}},
    };
    for (const auto& c : cases) {
        // A new container per case gives an unloaded list; otherwise the page and the error of the
        // previous case would carry over.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::commentRepositoryProvider.overrideWithValue(std::make_shared<kx::CommentRepository>(client))});
        service->clearLog();
        // The first case never asks for page 3, so its last script stays unused and would answer
        // the next case's first load if it were not cleared.
        service->clearScripts();
        // The answer to the first request calls itself page 2, and the notifier goes on from the
        // page it was told. With 20 per page, 2 * 20 covers a total of 40, so nothing is due; at
        // 41 one comment is missing and page 3 is asked for.
        service->script("GET", notifierTestCommentsPath, notifierTestPage(2, c.total, {notifierTestComment("a")}), 1);
        loaded();
        if (c.failNextFirst) {
            service->script("GET", notifierTestCommentsPath, DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ"), 1);
            await(notifier().loadMore());
            EXPECT_TRUE(state().roots.error) << c.name;
            // The failure leaves the page at 2, so the next call asks for page 3 again instead of
            // skipping to 4. That gives the 3 twice in the expected list.
            EXPECT_EQ(state().roots.page, 2) << c.name;
        }
        service->script("GET", notifierTestCommentsPath, notifierTestPage(3, c.total, {notifierTestComment("b")}), 1);
        await(notifier().loadMore());
        EXPECT_EQ(pagesAsked(), c.pages) << c.name;
    }
}

TEST_F(CommentsNotifierTest, RetryAfterAFailedFirstLoadAsksForPageOneAgain) {
    // The script is good for one request, so the retry below gets the service's own first page.
    service->script("GET", notifierTestCommentsPath, DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ"), 1);
    const CommentsState failed = loaded();
    EXPECT_TRUE(failed.roots.error);
    EXPECT_TRUE(failed.roots.items.isEmpty());
    await(notifier().retry());
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "1"}));
    EXPECT_FALSE(state().roots.error);
    EXPECT_EQ(state().roots.items.size(), 20);
}

TEST_F(CommentsNotifierTest, OnlyTheLastOfTwoQuickOrderChangesApplies) {
    loaded();
    service->clearLog();
    await(notifier().setSort(CommentSort::newest));  // the current order: nothing
    EXPECT_TRUE(service->requestLog().isEmpty());

    await(notifier().setSort(CommentSort::likes));
    // Opens a thread so that the order change has something to clear.
    await(notifier().openReplies("lv-03"));
    ASSERT_EQ(state().thread("lv-03")->items.size(), 20);

    // The first change's answer comes late and names a comment the service no longer lists.
    DevReply late = notifierTestPage(1, 1, {notifierTestComment("stale")});
    late.delayMs = 300;
    service->script("GET", notifierTestCommentsPath, late, 1);
    // The likes list was already logged, so the wait below compares against this count and not
    // against zero.
    const qsizetype asked = listRequests().size();
    // The task runs up to its first wait as soon as it is called. The state read on the next line
    // is therefore already the emptied, loading one, before an answer has come.
    auto toNewest = notifier().setSort(CommentSort::newest);
    const CommentsState switching = state();
    EXPECT_TRUE(switching.roots.items.isEmpty());
    EXPECT_TRUE(switching.roots.loading);
    EXPECT_TRUE(switching.threads.isEmpty());
    EXPECT_TRUE(switching.open.isEmpty());
    // The late answer must go to the first request: the second leaves once it arrived.
    ASSERT_TRUE(runUntil([&] { return listRequests().size() == asked + 1; }));
    auto backToLikes = notifier().setSort(CommentSort::likes);
    await(std::move(backToLikes));
    // Waiting for the overtaken change as well makes sure its late answer has arrived before the
    // state is checked. Without this, the stale comment might just not be there yet.
    await(std::move(toNewest));

    const CommentsState s = state();
    EXPECT_EQ(s.sort, CommentSort::likes);
    EXPECT_FALSE(notifierTestIds(s.roots.items).contains("stale"));
    EXPECT_EQ(s.roots.items.size(), 20);
    EXPECT_FALSE(s.roots.loading);
    // The likes order: the service's most liked first.
    EXPECT_GE(*s.roots.items[0].likeCount, *s.roots.items[1].likeCount);
    EXPECT_EQ(listRequests().last().queryValue("sort"), "likes");
    EXPECT_TRUE(s.threads.isEmpty());
    EXPECT_TRUE(s.open.isEmpty());
}

TEST_F(CommentsNotifierTest, RepliesPageOpenCollapseAndReopenWithoutARequest) {
    loaded();
    await(notifier().toggleReplies("lv-03"));
    EXPECT_TRUE(state().open.contains("lv-03"));
    EXPECT_EQ(state().thread("lv-03")->items.size(), 20);
    EXPECT_EQ(state().thread("lv-03")->items.first().id, "lv-03-r01");

    await(notifier().loadMoreReplies("lv-03"));
    EXPECT_EQ(state().thread("lv-03")->items.size(), 25);
    await(notifier().loadMoreReplies("lv-03"));  // all there
    // The thread has 25 replies, 20 and then 5, so the third ask finds nothing due and the count
    // stays at two.
    EXPECT_EQ(replyRequests("lv-03").size(), 2);

    await(notifier().toggleReplies("lv-03"));
    EXPECT_FALSE(state().open.contains("lv-03"));
    EXPECT_EQ(state().thread("lv-03")->items.size(), 25);  // kept while collapsed
    await(notifier().toggleReplies("lv-03"));
    EXPECT_TRUE(state().open.contains("lv-03"));
    // Still two requests: reopening shows the kept replies.
    EXPECT_EQ(replyRequests("lv-03").size(), 2);

    // A failed page is asked for again by the next call.
    service->script("GET", notifierTestCommentsPath, DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ"), 1);
    await(notifier().openReplies("lv-30"));
    EXPECT_TRUE(state().thread("lv-30")->error);
    EXPECT_FALSE(state().thread("lv-30")->loading);
    await(notifier().loadMoreReplies("lv-30"));
    EXPECT_FALSE(state().thread("lv-30")->error);
    EXPECT_EQ(state().thread("lv-30")->items.size(), 2);
    // The failed page did not count as loaded, so the repeat asks for page 1 and not 2.
    EXPECT_EQ(replyRequests("lv-30").last().queryValue("page"), "1");
}

TEST_F(CommentsNotifierTest, AFailedLikeRestoresTheValuesShownAtTheTap) {
    loaded();
    const CommentItem before = *state().find("lv-01");
    ASSERT_FALSE(before.likedByMe);

    DevReply refused = DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ");
    // The delay keeps the like in flight long enough for the second tap and the refresh below to
    // happen first.
    refused.delayMs = 200;
    service->script("POST", "/api/v1/comments/lv-01/like", refused, 1);
    auto failing = pendingWhenLikeFailed(&notifier(), "lv-01");
    // Read before any answer: the like is shown at once, as liked and one higher.
    const CommentItem tapped = *state().find("lv-01");
    EXPECT_TRUE(tapped.likedByMe);
    EXPECT_EQ(*tapped.likeCount, *before.likeCount + 1);
    EXPECT_TRUE(state().likePending.contains("lv-01"));

    // A second tap while the first is in flight sends nothing.
    await(notifier().toggleLike("lv-01"));
    EXPECT_TRUE(state().find("lv-01")->likedByMe);

    // Another change meanwhile: a refresh brings the comment with other values.
    service->script("GET", notifierTestCommentsPath, notifierTestPage(1, 1, {notifierTestComment("lv-01", 77, true)}),
                    1);
    await(notifier().refresh());
    EXPECT_EQ(state().find("lv-01")->likeCount, 77);
    EXPECT_FALSE(await(std::move(failing)));  // pending cleared before the failure came out
    const CommentItem after = *state().find("lv-01");
    // The failure puts back the pair saved at the tap. It does not undo the step on the refreshed
    // values, which would have given 76 from 77.
    EXPECT_EQ(after.likedByMe, before.likedByMe);
    EXPECT_EQ(after.likeCount, before.likeCount);
    EXPECT_TRUE(state().likePending.isEmpty());
    EXPECT_EQ(service->requestsTo("/api/v1/comments/lv-01/like").size(), 1);
}

TEST_F(CommentsNotifierTest, LikeSettlesToTheServiceAnswerAndUnlikeNeverGoesBelowZero) {
    // A comment that is liked but has a count of 0 is the edge case: taking the like away would
    // give -1 without a floor.
    service->script("GET", notifierTestCommentsPath,
                    notifierTestPage(1, 2, {notifierTestComment("zero", 0, true), notifierTestComment("lv-05", 9)}), 1);
    loaded();
    service->script("DELETE", "/api/v1/comments/zero/like",
                    DevReply::json(QJsonObject{{"liked", false}, {"likeCount", 0}}), 1);
    auto unlike = notifier().toggleLike("zero");
    // Checked before the answer is awaited, so this is the notifier's own floor and not the
    // service's 0.
    EXPECT_EQ(state().find("zero")->likeCount, 0);
    EXPECT_FALSE(state().find("zero")->likedByMe);
    await(std::move(unlike));
    EXPECT_EQ(state().find("zero")->likeCount, 0);
    EXPECT_EQ(service->requestLog().last().method, "DELETE");

    // The service's own count wins over the local guess.
    await(notifier().toggleLike("lv-05"));
    const CommentItem liked = *state().find("lv-05");
    EXPECT_TRUE(liked.likedByMe);
    EXPECT_EQ(*liked.likeCount, 13);  // the stand-in's own count (12) + 1, not the shown 9 + 1
}

TEST_F(CommentsNotifierTest, AServiceWithoutLikeCountsOffersNoLikes) {
    service->script(
        "GET", notifierTestCommentsPath,
        notifierTestPage(1, 2, {notifierTestComment("a", std::nullopt), notifierTestComment("b", std::nullopt)}), 1);
    EXPECT_FALSE(loaded().supportsLikes);
    service->clearLog();
    // Returns without a request and without an error, and the missing count stays missing instead
    // of becoming 1.
    await(notifier().toggleLike("a"));
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_EQ(state().find("a")->likeCount, std::nullopt);

    const kx::CommentPostResult posted =
        await(notifier().post("  Mới  ", kx::CommentUser{"u-1001", "Lâm Phong"}, std::nullopt));
    // The posted comment goes to the front with its text trimmed. It has no like count either, and
    // the total goes from 2 to 3.
    const CommentItem mine = state().roots.items.first();
    EXPECT_EQ(mine.id, posted.id);
    EXPECT_EQ(mine.content, "Mới");
    EXPECT_EQ(mine.likeCount, std::nullopt);
    EXPECT_EQ(state().roots.total, 3);
}

TEST_F(CommentsNotifierTest, DeepLinkWaitsForItsThreadThenHighlightsTheReply) {
    loaded();
    notifier().openThreadWhenLoaded(QStringLiteral("lv-30"), QStringLiteral("lv-30-r02"));
    // Gives the event loop time to send a request, so that the empty log below means something.
    runFor(50);
    EXPECT_TRUE(replyRequests("lv-30").isEmpty());  // no page is fetched to find it
    EXPECT_FALSE(state().open.contains("lv-30"));

    // The thread's first page comes late, so the moment between the two shows.
    service->script("GET", notifierTestCommentsPath, notifierTestPage(2, 45, {notifierTestComment("lv-30")}), 1);
    DevReply lateReplies = notifierTestPage(1, 2, {notifierTestComment("lv-30-r01"), notifierTestComment("lv-30-r02")});
    lateReplies.delayMs = 300;
    service->script("GET", notifierTestCommentsPath, lateReplies, 1);
    await(notifier().loadMore());
    EXPECT_TRUE(state().open.contains("lv-30"));
    EXPECT_FALSE(state().highlightId);  // the reply is not loaded yet
    // Fatal on a timeout, because the next line reads the optional.
    ASSERT_TRUE(runUntil([&] { return state().highlightId.has_value(); }));
    EXPECT_EQ(*state().highlightId, "lv-30-r02");
    EXPECT_EQ(replyRequests("lv-30").size(), 1);

    // Empty values keep nothing new; a later load does not set the highlight again.
    notifier().openThreadWhenLoaded(QString(), std::nullopt);
    EXPECT_EQ(*state().highlightId, "lv-30-r02");
}

TEST_F(CommentsNotifierTest, RepliesPostedAndDeletedKeepCountsAtOrAboveZero) {
    loaded();
    ASSERT_EQ(state().find("lv-05")->replyCount, 0);
    const kx::CommentUser me{"u-1001", "Lâm Phong"};
    const kx::CommentPostResult reply = await(notifier().post("Đồng ý!", me, QStringLiteral("lv-05")));
    const kx::ReplyThread* thread = state().thread("lv-05");
    ASSERT_TRUE(thread);
    // The thread was never fetched, so the posted reply is in it while the page stays at 0: no
    // page from the service counts as loaded yet.
    EXPECT_EQ(thread->page, 0);
    EXPECT_EQ(thread->total, 1);
    EXPECT_EQ(notifierTestIds(thread->items), QStringList{reply.id});
    EXPECT_TRUE(state().open.contains("lv-05"));
    EXPECT_EQ(state().find("lv-05")->replyCount, 1);

    // The service names the sample user as its author.
    const kx::CommentPage served = await(kx::CommentRepository(client).replies(notifierTestLinhVuc, "lv-05", 1));
    EXPECT_EQ(served.items.first().user.id, "u-1001");
    EXPECT_EQ(served.items.first().user.name, "Lâm Phong");

    await(notifier().del(reply.id, QStringLiteral("lv-05")));
    EXPECT_EQ(state().thread("lv-05")->total, 0);
    EXPECT_TRUE(state().thread("lv-05")->items.isEmpty());
    EXPECT_EQ(state().find("lv-05")->replyCount, 0);

    // Someone else's comment: refused, nothing changes.
    const CommentsState beforeRefusal = state();
    EXPECT_EQ(apiErrorOf(notifier().del("lv-01", std::nullopt)).code(), "FORBIDDEN");
    EXPECT_EQ(state(), beforeRefusal);
}

TEST_F(CommentsNotifierTest, DeletingATopLevelCommentAtTotalZeroLeavesZero) {
    QJsonObject mine = notifierTestComment("lv-02");
    // The total says 0 although one comment is listed, so lowering it by one must stop at 0 and
    // not reach -1.
    service->script("GET", notifierTestCommentsPath, notifierTestPage(1, 0, {mine}), 1);
    loaded();
    // Opened first, so that the delete has a thread and an open mark to remove along with the
    // comment.
    await(notifier().openReplies("lv-02"));
    await(notifier().del("lv-02", std::nullopt));
    EXPECT_TRUE(state().roots.items.isEmpty());
    EXPECT_EQ(state().roots.total, 0);
    EXPECT_FALSE(state().thread("lv-02"));
    EXPECT_FALSE(state().open.contains("lv-02"));
}

TEST_F(CommentsNotifierTest, AChangeOfUserDropsTheOldLikesAndReloadsInTheSameOrder) {
    // Set before the first load, so the notifier starts out with this user and the later sign-out
    // is a real change.
    setUser(QStringLiteral("u-1001"));
    const QString title = QStringLiteral("m01");
    loaded(title);
    await(notifier(title).setSort(CommentSort::likes));
    ASSERT_TRUE(state(title).find("c1")->likedByMe);  // liked by this user's token

    // The count of 999 is far from the real one, so it would show at once if this late answer were
    // applied.
    DevReply lateLike = DevReply::json(QJsonObject{{"liked", true}, {"likeCount", 999}});
    lateLike.delayMs = 300;
    service->script("POST", "/api/v1/comments/c4/like", lateLike, 1);
    auto like = notifier(title).toggleLike("c4");
    ASSERT_TRUE(state(title).likePending.contains("c4"));
    await(notifier(title).openReplies("c1"));

    service->clearLog();
    // The token must go before the user changes: the change starts the reload, and that request
    // must already leave without the authorization header.
    await(tokens->clear());
    setUser(std::nullopt);
    // Waits for the request and the end of loading together. Loading alone could still be false
    // from before, when the reload has not begun.
    ASSERT_TRUE(runUntil([&] { return listRequests().size() == 1 && !state(title).roots.loading; }));
    const CommentsState signedOut = state(title);
    EXPECT_EQ(signedOut.sort, CommentSort::likes);
    EXPECT_TRUE(signedOut.threads.isEmpty());
    EXPECT_TRUE(signedOut.open.isEmpty());
    EXPECT_TRUE(signedOut.likePending.isEmpty());
    EXPECT_FALSE(signedOut.find("c1")->likedByMe);
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests().first().queryValue("page"), "1");
    EXPECT_EQ(listRequests().first().queryValue("sort"), "likes");
    EXPECT_FALSE(listRequests().first().hasHeader("authorization"));

    // The old user's like answer comes now and changes nothing.
    await(std::move(like));
    EXPECT_EQ(state(title), signedOut);
    EXPECT_EQ(*state(title).find("c4")->likeCount, 30);

    // The same id again is no change.
    service->clearLog();
    setUser(std::nullopt);
    runFor(50);
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(CommentsNotifierTest, AContainerDisposedMidRequestDropsTheAnswers) {
    DevReply slow = notifierTestPage(1, 1, {notifierTestComment("a")});
    slow.delayMs = 200;
    service->script("GET", notifierTestCommentsPath, slow);
    DevReply slowLike = DevReply::json(QJsonObject{{"liked", true}, {"likeCount", 1}});
    slowLike.delayMs = 200;
    service->script("POST", "/api/v1/comments/lv-01/like", slowLike);

    // A first load in flight.
    notifier();
    // The first load is queued after the build, so the test waits for the request to leave.
    // Dropping the container earlier would not have an answer in flight.
    ASSERT_TRUE(runUntil([&] { return !listRequests().isEmpty(); }));
    container.reset();
    // Longer than the 200 ms delay, so the answer arrives while the container is already gone.
    runFor(400);

    // A like, a reply page and a post in flight.
    service->clearScripts();
    container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
        kx::commentRepositoryProvider.overrideWithValue(std::make_shared<kx::CommentRepository>(client))});
    loaded();
    service->script("POST", "/api/v1/comments/lv-01/like", slowLike);
    slow.delayMs = 200;
    service->script("GET", notifierTestCommentsPath, slow);
    DevReply slowPost = DevReply::json(QJsonObject{{"id", "new"}});
    slowPost.delayMs = 200;
    service->script("POST", notifierTestCommentsPath, slowPost);
    // The three calls are started without waiting and kept as tasks, so they outlive the container
    // that is dropped right after.
    auto like = notifier().toggleLike("lv-01");
    auto replies = notifier().openReplies("lv-03");
    auto post = notifier().post("Hay", kx::CommentUser{"u-1001", "Lâm Phong"}, std::nullopt);
    container.reset();
    // The post still hands its caller the new id, though there is no list left to put the comment
    // in. The like and the replies only have to end without an exception.
    EXPECT_EQ(await(std::move(post)).id, "new");
    await(std::move(like));
    await(std::move(replies));
}

}  // namespace

/*
 * Keeps one title's comments: the top-level list, the reply threads, which of them are open, and
 * the likes. Top-level loads go through loadRoots, where a generation number makes the latest one
 * win. Replies, posts, likes and deletions take a liveness before waiting and leave the state
 * alone if it is no longer current afterwards. After a wait the state is read afresh, because
 * other work may have changed it. Newly loaded comments also settle what openThreadWhenLoaded left
 * pending, and a change of user starts the lists over.
 */
#include "features/comments/comments_notifier.h"

#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "features/comments/comments_logic.h"
#include "platform/async/spawn.h"

#include <QTimer>

#include <algorithm>

namespace kx {

namespace {

// page × limit < total, without overflowing.
bool commentsPageDue(qint64 page, qint64 limit, qint64 total) {
    // Dividing avoids the product page × limit. With limit 20 and total 41, (41 - 1) / 20 is 2, so
    // something follows page 2; with total 40 it is 1, so page 2 is the last. A limit or total of
    // 0 means nothing more is due.
    return limit > 0 && total > 0 && page <= (total - 1) / limit;
}

QList<CommentItem> commentsWithout(const QList<CommentItem>& items, const QString& id) {
    QList<CommentItem> kept;
    kept.reserve(items.size());
    for (const CommentItem& item : items) {
        if (item.id != id)
            kept.append(item);
    }
    return kept;
}

CommentItem commentWithReplies(const CommentItem& item, qint64 delta) {
    // The floor at 0 matters for deletions, where delta is -1 and the count may already be 0.
    return item.copyWith({.replyCount = std::max<qint64>(0, item.replyCount + delta)});
}

}  // namespace

// Callbacks and loadRoots hold their own copy of this shared flag, so they can learn that the
// notifier is gone without touching its members.
CommentsNotifier::~CommentsNotifier() {
    *m_alive = false;
}

CommentsState CommentsNotifier::build(Ref& ref) {
    // Read before listening, so onSignedInUserChanged has an id to compare with and ignores a
    // report of the same user.
    m_userId = ref.read(signedInUserIdProvider);
    ref.listen(signedInUserIdProvider, [this, alive = m_alive](const std::optional<QString>& userId) {
        if (*alive)
            onSignedInUserChanged(userId);
    });
    const quint64 generation = ++m_generation;
    // loadRoots writes the state at once, so it has to wait until build has returned the first
    // one. If another load starts before the timer fires, the generation has moved on and this one
    // is skipped.
    QTimer::singleShot(0, [this, alive = m_alive, generation] {
        if (*alive && generation == m_generation)
            spawnDetached(loadRoots(1, true));
    });
    return CommentsState{};
}

std::shared_ptr<CommentRepository> CommentsNotifier::repository() {
    return ref().read(commentRepositoryProvider);
}

QCoro::Task<> CommentsNotifier::loadMore() {
    const PagedState<CommentItem>& roots = state().roots;
    // Also stops while the first page is loading, since a next page would outdate that load
    // through the generation.
    if (roots.loading || roots.loadingMore || !commentsPageDue(roots.page, roots.limit, roots.total))
        co_return;
    QCoro::Task<> load = loadRoots(roots.page + 1, false);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::retry() {
    const PagedState<CommentItem>& roots = state().roots;
    // After a failed loadMore, page is still the last one that loaded: with pages 1 and 2 shown
    // and 3 failed, this asks for 3 again. With nothing shown it starts at page 1.
    QCoro::Task<> load = roots.items.isEmpty() ? loadRoots(1, true) : loadRoots(roots.page + 1, false);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::refresh() {
    // The top-level items stay in the state while page 1 reloads; only the threads and their open
    // marks are dropped.
    setState(state().copyWith({.threads = ReplyThreads{}, .open = QSet<QString>{}}));
    QCoro::Task<> load = loadRoots(1, true);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::setSort(CommentSort sort) {
    if (sort == state().sort)
        co_return;
    // Here the items go as well, since they are in the old order. The new sort must be in the
    // state before loadRoots, which reads it from there.
    setState(state().copyWith(
        {.roots = PagedState<CommentItem>{}, .threads = ReplyThreads{}, .open = QSet<QString>{}, .sort = sort}));
    QCoro::Task<> load = loadRoots(1, true);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::loadRoots(qint64 page, bool replace) {
    // Outdates every top-level load still waiting, whether it was a first page or a following one.
    const quint64 generation = ++m_generation;
    // A local copy, because after the wait the notifier may be destroyed; it is tested before
    // m_generation is read.
    const std::shared_ptr<bool> alive = m_alive;
    setState(state().copyWith(
        {.roots = state().roots.copyWith({.loading = replace, .loadingMore = !replace, .clearError = true})}));

    std::optional<CommentPage> answer;
    std::exception_ptr failure;
    try {
        std::shared_ptr<CommentRepository> comments = repository();
        QCoro::Task<CommentPage> request = comments->list(m_movieId, page, state().sort);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone, or a newer top-level load (or a change of user) began meanwhile.
    if (!*alive || generation != m_generation)
        co_return;
    const CommentsState& s = state();
    if (failure) {
        // The items and the page number stay as they were, so the list remains visible and retry
        // knows where to go on.
        setState(s.copyWith({.roots = s.roots.copyWith({.loading = false, .loadingMore = false, .error = failure})}));
        co_return;
    }
    PagedState<CommentItem> roots;
    // A following page joins the items in the state now, not those from before the request, so a
    // comment posted meanwhile is kept.
    roots.items = replace ? answer->items : mergeComments(s.roots.items, answer->items);
    roots.page = answer->page;
    roots.limit = answer->limit;
    roots.total = answer->total;
    roots.loading = false;
    roots.loadingMore = false;
    // Once like data has been seen this stays true, even if a later page has none.
    const bool likes = s.supportsLikes || hasLikeData(answer->items);
    setState(s.copyWith({.roots = std::move(roots), .supportsLikes = likes}));
    tryOpenPending();
}

QCoro::Task<> CommentsNotifier::openReplies(QString id) {
    QSet<QString> open = state().open;
    open.insert(id);
    setState(state().copyWith({.open = std::move(open)}));
    // Looked up after setState, as the pointer leads into the current state. A loaded or loading
    // thread is not requested again; one whose first load failed still has page 0 and is.
    const ReplyThread* thread = state().thread(id);
    if (thread && (thread->page > 0 || thread->loading))
        co_return;
    QCoro::Task<> load = loadReplies(id, 1);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::toggleReplies(QString id) {
    if (state().open.contains(id)) {
        QSet<QString> open = state().open;
        open.remove(id);
        setState(state().copyWith({.open = std::move(open)}));
        co_return;
    }
    QCoro::Task<> opening = openReplies(id);
    co_await std::move(opening);
}

QCoro::Task<> CommentsNotifier::loadMoreReplies(QString id) {
    const ReplyThread thread = state().threadOrEmpty(id);
    if (thread.loading)
        co_return;
    const bool complete = thread.limit < 1 || !commentsPageDue(thread.page, thread.limit, thread.total);
    // An error lets a seemingly complete thread through, so this also serves as the retry for
    // replies.
    if (thread.page > 0 && complete && !thread.error)
        co_return;
    // With no page loaded yet it starts at 1, for instance when the thread holds just a reply
    // posted by the user.
    QCoro::Task<> load = loadReplies(id, thread.page > 0 ? thread.page + 1 : 1);
    co_await std::move(load);
}

QCoro::Task<> CommentsNotifier::loadReplies(QString threadId, qint64 page) {
    // Taken before the request and checked after it, so an answer that is no longer current
    // changes nothing.
    const Liveness taken = liveness();
    const ReplyThread started = state().threadOrEmpty(threadId).copyWith({.loading = true, .clearError = true});
    setThread(threadId, started);

    std::optional<CommentPage> answer;
    std::exception_ptr failure;
    try {
        std::shared_ptr<CommentRepository> comments = repository();
        QCoro::Task<CommentPage> request = comments->replies(m_movieId, threadId, page);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!taken.current())
        co_return;
    const CommentsState& s = state();
    const ReplyThread* current = s.thread(threadId);
    if (failure) {
        // A refresh or a change of sort may have removed the thread during the wait; the copy from
        // the start then stands in for it.
        setThread(threadId, (current ? *current : started).copyWith({.loading = false, .error = failure}));
        co_return;
    }
    ReplyThread next;
    // Page 1 starts the list anew, and later pages are added to what the thread holds now.
    next.items = mergeComments(page == 1 || !current ? QList<CommentItem>{} : current->items, answer->items);
    next.page = answer->page;
    next.limit = answer->limit;
    next.total = answer->total;
    const bool likes = s.supportsLikes || hasLikeData(answer->items);
    setState(s.copyWith({.threads = s.withThread(threadId, std::move(next)), .supportsLikes = likes}));
    // The comment to highlight may be a reply that has just arrived.
    tryHighlight();
}

void CommentsNotifier::setThread(const QString& id, ReplyThread thread) {
    setState(state().copyWith({.threads = state().withThread(id, std::move(thread))}));
}

QCoro::Task<CommentPostResult> CommentsNotifier::post(QString content, CommentUser author,
                                                      std::optional<QString> parentId) {
    const Liveness taken = liveness();
    std::shared_ptr<CommentRepository> comments = repository();
    QCoro::Task<CommentPostResult> request = comments->post(m_movieId, content, parentId);
    // A failure leaves through here before any state has changed, and the caller reports it.
    const CommentPostResult result = co_await std::move(request);
    // The result is returned even when the state is left alone, since the caller still needs it,
    // for example for the points gained.
    if (!taken.current())
        co_return result;

    const CommentsState& s = state();
    CommentItem item;
    item.id = result.id;
    item.content = content.trimmed();
    item.createdAt = result.createdAt ? *result.createdAt : QDateTime::currentDateTime();
    item.user = std::move(author);
    item.replyCount = 0;
    // Without like data seen so far the count stays unset, and toggleLike ignores a comment that
    // has none.
    if (s.supportsLikes)
        item.likeCount = 0;
    item.likedByMe = false;

    if (!parentId) {
        const QList<CommentItem> mine{item};
        // The new comment goes in front of the list whatever the sort, and total grows with it so
        // the paging arithmetic still fits.
        setState(s.copyWith(
            {.roots = s.roots.copyWith({.items = mergeComments(mine, s.roots.items), .total = s.roots.total + 1})}));
        co_return result;
    }
    const ReplyThread thread = s.threadOrEmpty(*parentId);
    const QList<CommentItem> reply{item};
    // A reply goes last in its thread, unlike a top-level comment, which goes first.
    ReplyThread grown = thread.copyWith({.items = mergeComments(thread.items, reply), .total = thread.total + 1});
    QSet<QString> open = s.open;
    open.insert(*parentId);
    const QList<CommentItem> roots =
        mapCommentId(s.roots.items, *parentId, [](const CommentItem& parent) { return commentWithReplies(parent, 1); });
    // List, thread and open mark change in one step, so no listener sees the raised reply count
    // without the reply.
    setState(s.copyWith({.roots = s.roots.copyWith({.items = roots}),
                         .threads = s.withThread(*parentId, std::move(grown)),
                         .open = std::move(open)}));
    co_return result;
}

QCoro::Task<> CommentsNotifier::toggleLike(QString id) {
    // The values shown at the tap: what a failure puts back.
    const std::optional<CommentItem> shown = state().find(id);
    // A like still waiting for its answer blocks further taps on the same comment; other comments
    // can be toggled meanwhile.
    if (!shown || !shown->likeCount || state().likePending.contains(id))
        co_return;
    const CommentItem toggled = toggledLike(*shown);
    QSet<QString> pending = state().likePending;
    pending.insert(id);
    // Shows the expected outcome before the request. The count is set here because toggledLike
    // keeps one that was present.
    setLikeValues(id, toggled.likedByMe, *toggled.likeCount, std::move(pending));

    const Liveness taken = liveness();
    std::optional<CommentLikeResult> answer;
    std::exception_ptr failure;
    try {
        std::shared_ptr<CommentRepository> comments = repository();
        QCoro::Task<CommentLikeResult> request = toggled.likedByMe ? comments->like(id) : comments->unlike(id);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (taken.current()) {
        // Read again rather than reusing the set from the tap, which would lose likes on other
        // comments begun or settled since.
        QSet<QString> settled = state().likePending;
        settled.remove(id);
        // The service's answer replaces the guess: a count of 5 shows 6 after the tap, becomes 8
        // if the answer says 8, and returns to 5 on a failure.
        if (answer)
            setLikeValues(id, answer->liked, answer->likeCount, std::move(settled));
        else
            setLikeValues(id, shown->likedByMe, *shown->likeCount, std::move(settled));
    }
    // Passed on after the old values are back, and also when the state was left alone, so the
    // caller can tell the user.
    if (failure)
        std::rethrow_exception(failure);
}

void CommentsNotifier::setLikeValues(const QString& id, bool likedByMe, qint64 likeCount, QSet<QString> likePending) {
    const auto apply = [likedByMe, likeCount](const CommentItem& item) {
        return item.copyWith({.likeCount = likeCount, .likedByMe = likedByMe});
    };
    const CommentsState& s = state();
    ReplyThreads threads = s.threads;
    // The id may belong to a top-level comment or to a reply, so the change is applied to every
    // thread as well as to the roots.
    for (auto& entry : threads)
        entry.second = entry.second.copyWith({.items = mapCommentId(entry.second.items, id, apply)});
    setState(s.copyWith({.roots = s.roots.copyWith({.items = mapCommentId(s.roots.items, id, apply)}),
                         .threads = std::move(threads),
                         .likePending = std::move(likePending)}));
}

QCoro::Task<> CommentsNotifier::del(QString id, std::optional<QString> parentId) {
    const Liveness taken = liveness();
    std::shared_ptr<CommentRepository> comments = repository();
    QCoro::Task<> request = comments->del(id);
    // Nothing is removed beforehand: if the request throws, the comment simply stays in the list.
    co_await std::move(request);
    if (!taken.current())
        co_return;

    const CommentsState& s = state();
    if (!parentId) {
        QSet<QString> open = s.open;
        open.remove(id);
        ReplyThreads threads = s.threads;
        // The thread goes with its parent; otherwise its replies would remain in the state and
        // could still be found by id.
        threads.removeIf([&id](const std::pair<QString, ReplyThread>& entry) { return entry.first == id; });
        setState(s.copyWith({.roots = s.roots.copyWith({.items = commentsWithout(s.roots.items, id),
                                                        .total = std::max<qint64>(0, s.roots.total - 1)}),
                             .threads = std::move(threads),
                             .open = std::move(open)}));
        co_return;
    }
    ReplyThreads threads = s.threads;
    // The thread may not be held at all; the parent's reply count is lowered in either case.
    if (const ReplyThread* thread = s.thread(*parentId)) {
        threads = s.withThread(*parentId, thread->copyWith({.items = commentsWithout(thread->items, id),
                                                            .total = std::max<qint64>(0, thread->total - 1)}));
    }
    const QList<CommentItem> roots = mapCommentId(
        s.roots.items, *parentId, [](const CommentItem& parent) { return commentWithReplies(parent, -1); });
    setState(s.copyWith({.roots = s.roots.copyWith({.items = roots}), .threads = std::move(threads)}));
}

QCoro::Task<> CommentsNotifier::report(QString id, QString reason) {
    std::shared_ptr<CommentRepository> comments = repository();
    QCoro::Task<> request = comments->report(id, reason);
    co_await std::move(request);
}

void CommentsNotifier::openThreadWhenLoaded(std::optional<QString> threadId, std::optional<QString> highlightId) {
    // An absent or empty id leaves an earlier pending one in place. The attempt below covers
    // comments that are already loaded.
    if (threadId && !threadId->isEmpty())
        m_pendingThreadId = std::move(threadId);
    if (highlightId && !highlightId->isEmpty())
        m_pendingHighlightId = std::move(highlightId);
    tryOpenPending();
}

void CommentsNotifier::tryOpenPending() {
    tryHighlight();
    if (!m_pendingThreadId)
        return;
    const QString id = *m_pendingThreadId;
    const QList<CommentItem>& roots = state().roots.items;
    const bool loaded =
        std::any_of(roots.cbegin(), roots.cend(), [&id](const CommentItem& item) { return item.id == id; });
    // The id stays pending, and each top-level page that loads tries again.
    if (!loaded)
        return;
    // Cleared before opening, so a later load does not reopen a thread the user has closed.
    m_pendingThreadId.reset();
    if (!state().open.contains(id))
        spawnDetached(openReplies(id));
}

void CommentsNotifier::tryHighlight() {
    if (!m_pendingHighlightId || !state().find(*m_pendingHighlightId))
        return;
    // Copied first, because the reset below destroys the pending value.
    const QString id = *m_pendingHighlightId;
    m_pendingHighlightId.reset();
    setState(state().copyWith({.highlightId = id}));
}

void CommentsNotifier::onSignedInUserChanged(const std::optional<QString>& userId) {
    if (userId == m_userId)
        return;
    // What the previous user saw (their likes above all) must not stay on screen or
    // drive the next like; answers to their requests are dropped from here on.
    m_userId = userId;
    ++*m_userEpoch;
    const CommentsState& s = state();
    // Built from defaults, so items, threads, open marks and pending likes all go; the three
    // fields copied below do not depend on who is signed in.
    CommentsState fresh;
    fresh.sort = s.sort;
    fresh.supportsLikes = s.supportsLikes;
    fresh.highlightId = s.highlightId;
    setState(std::move(fresh));
    // This also raises the generation, so a top-level load begun for the previous user can no
    // longer write its answer.
    spawnDetached(loadRoots(1, true));
}

const ProviderFamily<NotifierProvider<CommentsNotifier>, QString> commentsProvider =
    notifierProviderFamily<CommentsNotifier, QString>("commentsProvider");

}  // namespace kx

/*
 * Value operations on the comment state: each builds a changed copy and leaves the object it was
 * called on as it was. Threads sit in a list of pairs searched from the front, which keeps the
 * order they were first fetched in. withThread returns only the new list; it takes effect once
 * passed to copyWith as the threads change.
 */
#include "features/comments/comments_state.h"

#include <algorithm>

namespace kx {

ReplyThread ReplyThread::copyWith(Changes changes) const {
    ReplyThread next = *this;
    if (changes.items)
        next.items = std::move(*changes.items);
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.total)
        next.total = *changes.total;
    // A null error in the changes means "keep", so removing one needs its own flag, tested first.
    if (changes.clearError)
        next.error = nullptr;
    else if (changes.error)
        next.error = changes.error;
    return next;
}

// The pointer leads into this state's own list and must not outlive the state or a change to its
// threads.
const ReplyThread* CommentsState::thread(const QString& id) const {
    for (const auto& [threadId, thread] : threads) {
        if (threadId == id)
            return &thread;
    }
    return nullptr;
}

ReplyThread CommentsState::threadOrEmpty(const QString& id) const {
    const ReplyThread* found = thread(id);
    return found ? *found : ReplyThread{};
}

ReplyThreads CommentsState::withThread(const QString& id, ReplyThread thread) const {
    ReplyThreads next = threads;
    for (auto& entry : next) {
        if (entry.first == id) {
            // Replaced in place, so the thread keeps its position.
            entry.second = std::move(thread);
            return next;
        }
    }
    next.append({id, std::move(thread)});
    return next;
}

std::optional<CommentItem> CommentsState::find(const QString& id) const {
    for (const CommentItem& item : roots.items) {
        if (item.id == id)
            return item;
    }
    for (const auto& entry : threads) {
        for (const CommentItem& item : entry.second.items) {
            if (item.id == id)
                return item;
        }
    }
    return std::nullopt;
}

CommentsState CommentsState::copyWith(Changes changes) const {
    CommentsState next = *this;
    if (changes.roots)
        next.roots = std::move(*changes.roots);
    if (changes.threads)
        next.threads = std::move(*changes.threads);
    if (changes.open)
        next.open = std::move(*changes.open);
    if (changes.sort)
        next.sort = *changes.sort;
    if (changes.supportsLikes)
        next.supportsLikes = *changes.supportsLikes;
    if (changes.likePending)
        next.likePending = std::move(*changes.likePending);
    if (changes.highlightId)
        next.highlightId = std::move(changes.highlightId);
    return next;
}

// Copes with pages that overlap: existing a, b and incoming b, c, c give a, b, c. For an id on
// both sides the existing item stays, not the incoming one.
QList<CommentItem> mergeComments(const QList<CommentItem>& existing, const QList<CommentItem>& incoming) {
    QList<CommentItem> merged;
    merged.reserve(existing.size() + incoming.size());
    QSet<QString> seen;
    seen.reserve(existing.size() + incoming.size());
    for (const CommentItem& item : existing) {
        merged.append(item);
        seen.insert(item.id);
    }
    for (const CommentItem& item : incoming) {
        // One hash look-up per item: insert tells whether it was new.
        const qsizetype before = seen.size();
        seen.insert(item.id);
        if (seen.size() != before)
            merged.append(item);
    }
    return merged;
}

bool hasLikeData(const QList<CommentItem>& items) {
    // A count of 0 is like data too; only an absent count is not. An empty list gives false.
    return std::any_of(items.cbegin(), items.cend(),
                       [](const CommentItem& item) { return item.likeCount.has_value(); });
}

// Changes every item with that id, not just the first; an unknown id gives an equal list.
QList<CommentItem> mapCommentId(const QList<CommentItem>& items, const QString& id,
                                const std::function<CommentItem(const CommentItem&)>& change) {
    QList<CommentItem> next;
    next.reserve(items.size());
    for (const CommentItem& item : items)
        next.append(item.id == id ? change(item) : item);
    return next;
}

}  // namespace kx

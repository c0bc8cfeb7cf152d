// The comment thread state of one title: the top-level comments page by page, the reply
// threads fetched so far and which are expanded, the order, the likes in flight and the
// comment to highlight. Replaced as a whole on every change.
#pragma once

#include "data/models/comment.h"
#include "data/repositories/catalog_providers.h"

#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace kx {

// The replies of one top-level comment fetched so far.
struct ReplyThread {
    QList<CommentItem> items;  // as the service sends them, local posts appended
    qint64 page = 0;           // the last page loaded; 0 before any
    qint64 limit = 0;
    qint64 total = 0;
    bool loading = false;
    std::exception_ptr error;

    struct Changes {
        std::optional<QList<CommentItem>> items;
        std::optional<bool> loading;
        std::optional<qint64> total;
        std::exception_ptr error;  // replaces the error when set
        bool clearError = false;   // drops the error (wins over `error`)
    };
    // Page and limit stay as they are.
    ReplyThread copyWith(Changes changes) const;

    bool operator==(const ReplyThread&) const = default;
};

// Reply threads by top-level comment id, in the order first fetched.
using ReplyThreads = QList<std::pair<QString, ReplyThread>>;

struct CommentsState {
    PagedState<CommentItem> roots;  // loading, no items at first
    ReplyThreads threads;
    QSet<QString> open;  // the expanded threads
    CommentSort sort = CommentSort::newest;
    // Turns true once any loaded page carries a like count, and stays.
    bool supportsLikes = false;
    QSet<QString> likePending;
    std::optional<QString> highlightId;

    // The thread of a top-level comment, or null.
    const ReplyThread* thread(const QString& id) const;
    // The thread, or the empty one.
    ReplyThread threadOrEmpty(const QString& id) const;
    // `threads` with one entry replaced (or added last).
    ReplyThreads withThread(const QString& id, ReplyThread thread) const;
    // The comment of that id: the top-level items first, then each thread in order.
    std::optional<CommentItem> find(const QString& id) const;

    struct Changes {
        std::optional<PagedState<CommentItem>> roots;
        std::optional<ReplyThreads> threads;
        std::optional<QSet<QString>> open;
        std::optional<CommentSort> sort;
        std::optional<bool> supportsLikes;
        std::optional<QSet<QString>> likePending;
        std::optional<QString> highlightId;  // cannot be set back to none
    };
    CommentsState copyWith(Changes changes) const;

    bool operator==(const CommentsState&) const = default;
};

// Every item of `existing` in order, then the items of `incoming` whose id has not been
// seen yet; `existing` is never de-duplicated against itself.
QList<CommentItem> mergeComments(const QList<CommentItem>& existing, const QList<CommentItem>& incoming);

// True when any item carries a like count.
bool hasLikeData(const QList<CommentItem>& items);

// The list with `change` applied to the items of that id, order kept.
QList<CommentItem> mapCommentId(const QList<CommentItem>& items, const QString& id,
                                const std::function<CommentItem(const CommentItem&)>& change);

}  // namespace kx

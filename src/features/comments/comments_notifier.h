// One title's comment thread state and its operations: load, load more, retry, refresh,
// change the order, open and close reply threads, post, like, delete, report and the
// deep link from a notification. Every operation drops what comes back once its notifier
// is gone, or once the signed-in user changed after it started.
#pragma once

#include "features/comments/comments_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class CommentRepository;

class CommentsNotifier : public Notifier<CommentsState> {
public:
    explicit CommentsNotifier(QString movieId) : m_movieId(std::move(movieId)) {}
    ~CommentsNotifier() override;

    // The loading state; page 1 is asked for right after the current task.
    CommentsState build(Ref& ref) override;

    // The next top-level page, when one is due and no load runs; a stored error does not
    // stop it.
    QCoro::Task<> loadMore();
    // The failed load again: page 1 when nothing is shown, else the next page.
    QCoro::Task<> retry();
    // Forgets every thread and reloads page 1; the old items stay until the answer.
    QCoro::Task<> refresh();
    // Switches the order and reloads page 1; the current order changes nothing.
    QCoro::Task<> setSort(CommentSort sort);

    // Expands a thread, fetching its first page when it has none.
    QCoro::Task<> openReplies(QString id);
    QCoro::Task<> toggleReplies(QString id);
    // The thread's next page, or the failed one again.
    QCoro::Task<> loadMoreReplies(QString id);

    // Posts, then shows the new comment (first among the top-level ones, or last in its
    // thread). Failures reach the caller with nothing changed.
    QCoro::Task<CommentPostResult> post(QString content, CommentUser author, std::optional<QString> parentId);
    // Flips the like at once and sends it; a failure puts back the values shown at the
    // tap, clears the pending mark, then reaches the caller.
    QCoro::Task<> toggleLike(QString id);
    // Deletes on the service, then here ("delete" is taken by the language).
    QCoro::Task<> del(QString id, std::optional<QString> parentId);
    QCoro::Task<> report(QString id, QString reason);

    // Remembers a thread to open and a comment to highlight once they are loaded; empty
    // values keep the ones remembered.
    void openThreadWhenLoaded(std::optional<QString> threadId, std::optional<QString> highlightId);

    const QString& movieId() const { return m_movieId; }
    quint64 generation() const { return m_generation; }

private:
    // What an operation checks after each answer.
    // Read from shared flags only: an answer may come after the notifier is gone, and no
    // member of a destroyed object may be called then.
    struct Liveness {
        std::shared_ptr<const bool> alive;
        std::shared_ptr<const quint64> epoch;
        quint64 userEpoch = 0;
        // False once the notifier is gone or the user changed.
        bool current() const { return *alive && *epoch == userEpoch; }
    };
    Liveness liveness() const { return {m_alive, m_userEpoch, *m_userEpoch}; }

    std::shared_ptr<CommentRepository> repository();
    QCoro::Task<> loadRoots(qint64 page, bool replace);
    QCoro::Task<> loadReplies(QString threadId, qint64 page);
    void setThread(const QString& id, ReplyThread thread);
    // The like values of every copy of a comment.
    void setLikeValues(const QString& id, bool likedByMe, qint64 likeCount, QSet<QString> likePending);
    void tryOpenPending();
    void tryHighlight();
    void onSignedInUserChanged(const std::optional<QString>& userId);

    QString m_movieId;
    quint64 m_generation = 0;  // top-level loads; only the newest may apply
    // Changes of the signed-in user; shared with the operations in flight.
    std::shared_ptr<quint64> m_userEpoch = std::make_shared<quint64>(0);
    std::optional<QString> m_userId;
    std::optional<QString> m_pendingThreadId;
    std::optional<QString> m_pendingHighlightId;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// By the title's service id. Entries live as long as the container.
extern const ProviderFamily<NotifierProvider<CommentsNotifier>, QString> commentsProvider;

}  // namespace kx

// The state behind a title's comment list, on the comments page and in the desktop
// title page's panel: the header's title, which body shows, the rows (comments, their
// reply threads, each thread's status line and the one open reply box), the end of the
// list, the order selector and the actions on a comment (like, reply, report, delete).
//
//   CommentsViewState { id: comments; view: root; movieId: root.movieId; desktop: true }
#pragma once

#include "features/comments/comment_rows_model.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;
struct CommentsState;

class CommentsViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    // "Bình luận" during a first load, else "Bình luận · <total>".
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    // Under the list: "spinner", "retry", "more" (the desktop link only) or "none".
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    // The rows in order; maps with "kind" "comment", "status" or "replyBox" (see rows()).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The same rows as a keyed model, for the list to draw.
    Q_PROPERTY(kx::CommentRowsModel* rowsModel READ rowsModel CONSTANT)
    Q_PROPERTY(bool sortShown READ sortShown NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    // 0 for "newest", 1 for "likes".
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    // Closer to the end than this, the phone list asks for the next page.
    static constexpr qreal loadMoreDistance = 400;

    explicit CommentsViewState(QObject* parent = nullptr);
    ~CommentsViewState() override;

    QString movieId() const { return m_movieId; }
    void setMovieId(const QString& id);
    bool desktop() const { return m_desktop; }
    void setDesktop(bool desktop);

    // Follows the title's comments in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container);

    QString headerTitle() const;
    QString bodyView() const;
    QString errorTitle() const;
    bool errorNetwork() const;
    QString footer() const;
    QVariantList rows() const;
    CommentRowsModel* rowsModel() const { return m_rowsModel; }
    bool sortShown() const;
    QString sortLabel() const;
    int sortIndex() const;
    bool refreshing() const { return m_refreshing; }

    // The phone list's offset and its maximum: near the end the next page is asked for.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxExtent);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setSort(int index);
    Q_INVOKABLE void toggleReplies(const QString& id);
    Q_INVOKABLE void loadMoreReplies(const QString& id);
    // Opens the reply box under the top-level comment (signed in only), its thread with it.
    Q_INVOKABLE void openReply(const QString& rootId, const QString& prefill = {});
    Q_INVOKABLE void closeReply();
    Q_INVOKABLE void like(const QString& id);
    Q_INVOKABLE void report(const QString& id);
    // Asks first; `parentId` empty for a top-level comment.
    Q_INVOKABLE void remove(const QString& id, const QString& parentId);
    // True the first time for a highlighted comment: its tile scrolls into view once.
    Q_INVOKABLE bool takeHighlightScroll(const QString& id);

    // The operations, awaited by tests.
    QCoro::Task<> likeAsync(QString id);
    QCoro::Task<> reportAsync(QString id);
    QCoro::Task<> removeAsync(QString id, QString parentId);

signals:
    void changed();

private:
    struct Held;
    void follow();
    const CommentsState* state() const;
    // True when signed in; else opens the sign-in page.
    bool requireLogin();
    void notice(const QString& text);

    std::unique_ptr<Held> m_held;
    CommentRowsModel* m_rowsModel;
    QString m_movieId;
    bool m_desktop = false;
    bool m_refreshing = false;
    bool m_refreshLoadSeen = false;
    QString m_replyTo;
    QString m_replyPrefill;
    QSet<QString> m_highlightsScrolled;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx

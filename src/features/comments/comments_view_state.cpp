/*
 * Presents one title's comment state as labels, flags and flat row maps, and forwards taps to the
 * notifier. Two subscriptions keep the latest comment state and signed-in user in the held struct,
 * and each delivery emits changed, which refills the row model. Commands never edit the held
 * state: they start notifier coroutines detached, and the outcome returns through the
 * subscription. Like, report and delete also wait for their result to show a notice, and check
 * after waiting that this object still exists. open has to run first, as calls to the notifier are
 * skipped until a container and a state are there.
 */
#include "features/comments/comments_view_state.h"

#include "core/layout/current_layout.h"
#include "data/format.h"
#include "services/session/session_controller.h"
#include "features/comments/comments_logic.h"
#include "features/comments/comments_notifier.h"
#include "features/comments/report_reason_dialog.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace kx {

namespace {

const QString signInLocation = QStringLiteral("/dang-nhap");
constexpr int noticeMs = 3000;

// An empty parentId marks a top-level comment. The parent is part of the key, so one comment
// listed in two places gets two keys: comment 7 is "c::7" at the top level and "c:3:7" under
// comment 3.
QVariantMap commentRow(const CommentItem& item, const std::optional<QString>& userId, const QString& parentId,
                       const CommentsState& state, const QDateTime& now) {
    const bool mine = isOwnComment(item, userId);
    QVariantMap row{{QStringLiteral("kind"), QStringLiteral("comment")},
                    {QStringLiteral("key"), QStringLiteral("c:") + parentId + QLatin1Char(':') + item.id},
                    {QStringLiteral("id"), item.id},
                    {QStringLiteral("parentId"), parentId},
                    {QStringLiteral("reply"), !parentId.isEmpty()},
                    {QStringLiteral("mine"), mine},
                    {QStringLiteral("name"), commentDisplayName(item, userId)},
                    {QStringLiteral("authorName"), item.user.name},
                    {QStringLiteral("initials"), commentInitials(commentDisplayName(item, userId))},
                    {QStringLiteral("realm"), item.user.realm.value_or(QString())},
                    {QStringLiteral("pet"), item.user.pet ? item.user.pet->title : QString()},
                    {QStringLiteral("time"), item.createdAt ? formatRelative(*item.createdAt, now) : QString()},
                    {QStringLiteral("content"), item.content.trimmed()},
                    {QStringLiteral("likeShown"), item.likeCount.has_value()},
                    {QStringLiteral("likeLabel"), likeLabel(item.likeCount.value_or(0))},
                    {QStringLiteral("liked"), item.likedByMe},
                    {QStringLiteral("likeSpoken"),
                     item.likedByMe ? QStringLiteral("Bỏ thích bình luận") : QStringLiteral("Thích bình luận")},
                    // The count the like shows, read after its name.
                    {QStringLiteral("likeCountSpoken"),
                     QString::number(std::max<qint64>(0, item.likeCount.value_or(0))) + QStringLiteral(" lượt thích")},
                    {QStringLiteral("highlighted"), state.highlightId && *state.highlightId == item.id},
                    {QStringLiteral("repliesLink"), QString()}};
    // Replies get no link, because threads are looked up by top-level comment id.
    if (parentId.isEmpty()) {
        const ReplyThread* thread = state.thread(item.id);
        const bool open = state.open.contains(item.id);
        // The comment's own count until the thread has a page, then the thread's total.
        const qint64 count = (!thread || thread->page == 0) ? item.replyCount : thread->total;
        // An open thread offers hiding even with no replies, or it could not be closed again. A
        // closed one shows the link only when there is something to count.
        if (open)
            row.insert(QStringLiteral("repliesLink"), QStringLiteral("Ẩn trả lời"));
        else if (count > 0)
            row.insert(QStringLiteral("repliesLink"), QStringLiteral("Xem %1 trả lời").arg(count));
    }
    return row;
}

}  // namespace

// The state is empty until the first delivery for the current title, and the user is empty while
// signed out.
struct CommentsViewState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription commentsSub;
    ProviderSubscription userSub;
    std::optional<CommentsState> state;
    std::optional<AppUser> user;
};

CommentsViewState::CommentsViewState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()), m_rowsModel(new CommentRowsModel(this)) {
    // Every emit rebuilds all rows, so members have to be up to date before changed is emitted.
    connect(this, &CommentsViewState::changed, m_rowsModel, [this] { m_rowsModel->setRows(rows()); });
}

CommentsViewState::~CommentsViewState() {
    *m_alive = false;
}

void CommentsViewState::setMovieId(const QString& id) {
    if (m_movieId == id)
        return;
    m_movieId = id;
    // The reply box belongs to a comment of the previous title.
    m_replyTo.clear();
    m_replyPrefill.clear();
    // Before open the id is only stored; open calls follow itself.
    if (m_held->container)
        follow();
    emit changed();
}

void CommentsViewState::setDesktop(bool desktop) {
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    emit changed();
}

void CommentsViewState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void CommentsViewState::open(ProviderContainer& container) {
    if (m_held->container)
        return;
    // Also the mark that makes a second open do nothing.
    m_held->container = &container;
    // The user is followed before the comments, so that the first rows can already tell which
    // comments are the user's own.
    m_held->userSub = container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& signedIn) {
            m_held->user = signedIn ? std::optional<AppUser>(signedIn->user) : std::nullopt;
            // Replying needs a signed-in user, so signing out closes the reply box.
            if (!m_held->user) {
                m_replyTo.clear();
                m_replyPrefill.clear();
            }
            emit changed();
        },
        true);
    follow();
}

void CommentsViewState::follow() {
    // Without this the header and rows would show the previous title's comments until the new
    // state arrives. With an empty id nothing is followed and the body stays at loading.
    m_held->state.reset();
    m_held->commentsSub.reset();
    if (m_movieId.isEmpty())
        return;
    m_held->commentsSub = m_held->container->listen(
        commentsProvider(m_movieId),
        [this](const CommentsState& state) {
            m_held->state = state;
            // A refresh ends with the first answer after its load began.
            if (m_refreshing && state.roots.loading)
                m_refreshLoadSeen = true;
            else if (m_refreshing && m_refreshLoadSeen)
                m_refreshing = false;
            emit changed();
        },
        true);
}

// The pointer leads into the held struct: the next delivery overwrites what it shows and follow()
// empties it, so it must not be kept across a co_await.
const CommentsState* CommentsViewState::state() const {
    return m_held->state ? &*m_held->state : nullptr;
}

QString CommentsViewState::headerTitle() const {
    const CommentsState* s = state();
    // A reload that keeps the old items also keeps their count in the header; only a load with
    // nothing to show falls back to the plain title.
    if (!s || (s->roots.loading && s->roots.items.isEmpty()))
        return QStringLiteral("Bình luận");
    return QStringLiteral("Bình luận · ") + QString::number(s->roots.total);
}

QString CommentsViewState::bodyView() const {
    const CommentsState* s = state();
    if (!s || (s->roots.loading && s->roots.items.isEmpty()))
        return QStringLiteral("loading");
    // Items win over an error: when a later page fails the list stays and footer() offers the
    // retry. The error view is for a failure with nothing to show.
    if (!s->roots.items.isEmpty())
        return QStringLiteral("list");
    return s->roots.error ? QStringLiteral("error") : QStringLiteral("empty");
}

bool CommentsViewState::errorNetwork() const {
    const CommentsState* s = state();
    return s && commentsErrorIsNetwork(s->roots.error);
}

QString CommentsViewState::errorTitle() const {
    return errorNetwork() ? QStringLiteral("Bạn đang ngoại tuyến") : QStringLiteral("Không tải được bình luận");
}

QString CommentsViewState::footer() const {
    if (bodyView() != QStringLiteral("list"))
        return QStringLiteral("none");
    // The state is not null here, since bodyView() answers "list" only when there is one.
    const PagedState<CommentItem>& roots = state()->roots;
    if (roots.loadingMore)
        return QStringLiteral("spinner");
    if (roots.error)
        return QStringLiteral("retry");
    // With a limit of 20 and a total of 45, page 2 covers 40 and more is offered, while page 3
    // covers 60 and ends it. A limit of 0 is excluded because the product would stay 0 and never
    // reach the total.
    if (m_desktop && roots.limit > 0 && roots.page * roots.limit < roots.total)
        return QStringLiteral("more");
    return QStringLiteral("none");
}

// Flattens the threads into one list: each top-level comment and, if it is open, its replies, one
// status row and possibly the reply box.
QVariantList CommentsViewState::rows() const {
    QVariantList rows;
    const CommentsState* s = state();
    if (!s)
        return rows;
    const std::optional<QString> userId = m_held->user ? std::optional<QString>(m_held->user->id) : std::nullopt;
    // Taken once, so that all relative times in one pass are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const CommentItem& root : s->roots.items) {
        rows.append(commentRow(root, userId, {}, *s, now));
        // A closed thread hides its reply box as well, but m_replyTo is kept, so the box returns
        // when the thread is opened again.
        if (!s->open.contains(root.id))
            continue;
        const ReplyThread* thread = s->thread(root.id);
        if (thread) {
            for (const CommentItem& reply : thread->items)
                rows.append(commentRow(reply, userId, root.id, *s, now));
        }
        // Stays empty when the thread is complete, and the status row is added all the same. An
        // open thread with no entry yet counts as loading. Replies already fetched stay listed
        // above a loading or error status.
        QString status;
        if (!thread || thread->loading)
            status = QStringLiteral("loading");
        else if (thread->error)
            status = QStringLiteral("error");
        else if (thread->limit > 0 && thread->page * thread->limit < thread->total)
            status = QStringLiteral("more");
        rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("status")},
                                {QStringLiteral("key"), QStringLiteral("s:") + root.id},
                                {QStringLiteral("parentId"), root.id},
                                {QStringLiteral("status"), status}});
        // At most one thread matches m_replyTo when ids are distinct. The prefill is part of the
        // key, so answering another person in the same thread gives a row with a new key rather
        // than the old box with its old text.
        if (m_replyTo == root.id) {
            rows.append(QVariantMap{
                {QStringLiteral("kind"), QStringLiteral("replyBox")},
                {QStringLiteral("key"), QStringLiteral("reply-") + m_replyPrefill + QLatin1Char('-') + root.id},
                {QStringLiteral("parentId"), root.id},
                {QStringLiteral("hint"), QStringLiteral("Trả lời ") + commentDisplayName(root, userId)},
                {QStringLiteral("prefill"), m_replyPrefill}});
        }
    }
    return rows;
}

bool CommentsViewState::sortShown() const {
    return state() && state()->supportsLikes;
}

QString CommentsViewState::sortLabel() const {
    return commentSortLabel(state() ? state()->sort : CommentSort::newest);
}

// The same numbering as setSort takes: 1 for likes, 0 for newest, which also stands in while there
// is no state.
int CommentsViewState::sortIndex() const {
    return state() && state()->sort == CommentSort::likes ? 1 : 0;
}

void CommentsViewState::scrolled(qreal offset, qreal maxExtent) {
    // The distance left to the end: offset 900 of 1000 leaves 100. Scrolling past the end would
    // make it negative, so it is held at 0. This can hold for many scroll events in a row, and
    // each of them calls loadMore.
    if (std::max<qreal>(0, maxExtent - offset) < loadMoreDistance)
        loadMore();
}

void CommentsViewState::loadMore() {
    // The notifier asks nothing when no page is due or one is loading.
    if (m_held->container && state())
        spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).loadMore());
}

void CommentsViewState::retry() {
    if (m_held->container && state())
        spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).retry());
}

void CommentsViewState::refresh() {
    // A refresh already under way swallows further ones, so the two flags describe a single
    // reload.
    if (!m_held->container || !state() || m_refreshing)
        return;
    m_refreshing = true;
    // The subscription clears m_refreshing only after it has seen a loading state. Starting from
    // false keeps a state delivered before the reload begins from ending the refresh early.
    m_refreshLoadSeen = false;
    emit changed();
    spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).refresh());
}

void CommentsViewState::setSort(int index) {
    if (m_held->container && state())
        spawnDetached(m_held->container->notifier(commentsProvider(m_movieId))
                          .setSort(index == 1 ? CommentSort::likes : CommentSort::newest));
}

void CommentsViewState::toggleReplies(const QString& id) {
    if (m_held->container && state())
        spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).toggleReplies(id));
}

void CommentsViewState::loadMoreReplies(const QString& id) {
    if (m_held->container && state())
        spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).loadMoreReplies(id));
}

// A signed-out user is sent to the sign-in page and no box opens.
void CommentsViewState::openReply(const QString& rootId, const QString& prefill) {
    if (!m_held->container || !state() || !requireLogin())
        return;
    // Opened as well because rows() places the reply box only inside an open thread; a thread
    // without a page is fetched on the way.
    spawnDetached(m_held->container->notifier(commentsProvider(m_movieId)).openReplies(rootId));
    m_replyTo = rootId;
    m_replyPrefill = prefill;
    emit changed();
}

void CommentsViewState::closeReply() {
    if (m_replyTo.isEmpty())
        return;
    m_replyTo.clear();
    m_replyPrefill.clear();
    emit changed();
}

// On false the sign-in page has been pushed if there is a router, and the caller has to stop. The
// action is not taken up again after signing in.
bool CommentsViewState::requireLogin() {
    if (m_held->user)
        return true;
    if (Router* router = screen().router())
        router->push(signInLocation);
    return false;
}

void CommentsViewState::notice(const QString& text) {
    if (SnackBarMessenger* snacks = view() ? SnackBarMessenger::of(view()) : nullptr) {
        // The notice on screen goes first, so the latest outcome takes its place.
        snacks->hideCurrent();
        snacks->show(text, noticeMs);
    }
}

void CommentsViewState::like(const QString& id) {
    spawnDetached(likeAsync(id));
}

void CommentsViewState::report(const QString& id) {
    spawnDetached(reportAsync(id));
}

void CommentsViewState::remove(const QString& id, const QString& parentId) {
    spawnDetached(removeAsync(id, parentId));
}

// The id is taken by value because the coroutine is started detached and goes on after like()
// returns, when a reference could dangle.
QCoro::Task<> CommentsViewState::likeAsync(QString id) {
    if (!m_held->container || !state() || !requireLogin())
        co_return;
    // The coroutine may resume after this object is destroyed; the pointer is null then, and no
    // member may be used.
    QPointer<CommentsViewState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> liking = m_held->container->notifier(commentsProvider(m_movieId)).toggleLike(id);
        co_await std::move(liking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a failure is told. The flipped like is already visible, and the notifier has put the
    // old values back by the time the failure arrives here.
    if (failure && self)
        self->notice(commentErrorMessage(failure, QStringLiteral("Không thích được bình luận. Vui lòng thử lại.")));
}

QCoro::Task<> CommentsViewState::reportAsync(QString id) {
    if (!m_held->container || !state() || !requireLogin())
        co_return;
    QPointer<CommentsViewState> self(this);
    QPointer<QQuickItem> shown = view();
    // Copied before the dialog opens, because members cannot be read afterwards if this object has
    // gone. The fixed movieId also keeps the report with the title it was started on, even if
    // setMovieId runs while the dialog is open.
    ProviderContainer* container = m_held->container;
    const QString movieId = m_movieId;
    QCoro::Task<std::optional<QString>> asking = showReportReasonDialog(shown, kxLayoutOf(shown));
    const std::optional<QString> reason = co_await std::move(asking);
    // No reason means nothing was chosen. The report is dropped too when the page went away during
    // the dialog.
    if (!reason || !self || !shown)
        co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<> reporting = container->notifier(commentsProvider(movieId)).report(id, *reason);
        co_await std::move(reporting);
    } catch (...) {
        failure = std::current_exception();
    }
    // If this object goes away while the request runs, only the notice is lost; the request itself
    // does not depend on it.
    if (self)
        self->notice(failure ? commentErrorMessage(failure, QStringLiteral("Không gửi được báo cáo. Vui lòng thử lại."))
                             : QStringLiteral("Đã gửi báo cáo. Cảm ơn bạn!"));
}

QCoro::Task<> CommentsViewState::removeAsync(QString id, QString parentId) {
    if (!m_held->container || !state())
        co_return;
    // As in reportAsync, what is needed after the dialog is held in locals, and the two guarded
    // pointers tell whether the page outlived the wait.
    QPointer<CommentsViewState> self(this);
    QPointer<QQuickItem> shown = view();
    ProviderContainer* container = m_held->container;
    const QString movieId = m_movieId;
    ConfirmOptions options;
    options.destructive = true;
    QCoro::Task<bool> asking = showKxConfirmDialog(shown, QStringLiteral("Xóa bình luận?"),
                                                   QStringLiteral("Bình luận của bạn sẽ bị ẩn khỏi phim này."),
                                                   QStringLiteral("Xóa"), options);
    const bool confirmed = co_await std::move(asking);
    // Nothing has been sent up to here, so declining or leaving the page changes nothing.
    if (!confirmed || !self || !shown)
        co_return;
    std::exception_ptr failure;
    try {
        // Rows give top-level comments an empty parentId, while the notifier expects none for
        // them.
        QCoro::Task<> deleting = container->notifier(commentsProvider(movieId))
                                     .del(id, parentId.isEmpty() ? std::nullopt : std::optional<QString>(parentId));
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->notice(failure ? commentErrorMessage(failure, QStringLiteral("Không xóa được bình luận. Vui lòng thử lại."))
                             : QStringLiteral("Đã xóa bình luận"));
}

// True only the first time an id is asked for. Rows are rebuilt on every change and stay marked as
// highlighted, so without this memory the list could jump back to the comment again and again.
bool CommentsViewState::takeHighlightScroll(const QString& id) {
    if (m_highlightsScrolled.contains(id))
        return false;
    m_highlightsScrolled.insert(id);
    return true;
}

}  // namespace kx

/*
 * Turns the shared watch history into the values the history page shows, and the page's actions
 * into edits on it. Opening subscribes to the history and to the edit switch; each callback stores
 * the new value in Held and emits changed, and the getters compute the body, the lines and the end
 * line afresh from what is stored. Actions leave the stored list alone: they go through the
 * controller, the pending edits or the router, and a changed list comes back through the
 * subscription. Until open has run, the getters report loading and the actions do nothing.
 */
#include "features/library/history_screen.h"

#include "features/library/history_controller.h"
#include "features/library/history_edit_supported.h"
#include "features/library/library_logic.h"
#include "features/library/library_pending_edits.h"
#include "features/library/tv_history_lines.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace kx {

namespace {

const QString historyClearedText = QStringLiteral("Đã xóa lịch sử xem");

}  // namespace

// What the page keeps between calls. The subscriptions are members, so they are destroyed together
// with the state whose this pointer their callbacks capture. An empty list means that no value has
// arrived yet, which bodyView reports as loading.
struct HistoryScreenState::Held {
    ProviderContainer* container = nullptr;
    // Goes null by itself when the router is destroyed, so each navigation tests it first.
    QPointer<Router> router;
    ProviderSubscription listSub;
    ProviderSubscription editSub;
    std::optional<AsyncValue<HistoryListState>> list;
    bool editSupported = true;
    bool refreshing = false;
};

HistoryScreenState::HistoryScreenState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because unique_ptr needs the complete Held to delete it, and the header only
// declares that type.
HistoryScreenState::~HistoryScreenState() = default;

void HistoryScreenState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void HistoryScreenState::open(ProviderContainer& container, Router* router) {
    // A second open is ignored, so the page keeps one pair of subscriptions and stays with the
    // container it got first.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->editSub = container.listen(
        historyEditSupportedProvider,
        [this](const bool& supported) {
            m_held->editSupported = supported;
            emit changed();
        },
        true);
    m_held->listSub = container.listen(
        historyControllerProvider,
        [this](const AsyncValue<HistoryListState>& value) {
            m_held->list = value;
            // An error ends the refresh as well. While the value still reports loading the flag
            // stays set, and refresh ignores further calls.
            if (!value.isLoading())
                m_held->refreshing = false;
            emit changed();
        },
        true);
}

void HistoryScreenState::scrolled(qreal offset, qreal maxExtent, qreal distance) {
    // After a failed page only its retry line asks again: the line itself changes the
    // content, which would otherwise ask again and again.
    if (endLine() == QStringLiteral("retry"))
        return;
    // With a distance of 400, a maximum of 1000 and an offset of 650 leave 350, so a page is asked
    // for. Overscroll would leave a negative rest and is clamped to 0.
    if (std::max<qreal>(0, maxExtent - offset) < distance)
        loadMore();
}

void HistoryScreenState::loadMore() {
    // The controller asks nothing without more pages or while one is loading.
    if (m_held->container && m_held->list && m_held->list->hasValue())
        spawnDetached(m_held->container->notifier(historyControllerProvider).loadMore());
}

void HistoryScreenState::openEntry(int entry) {
    if (!m_held->router || !m_held->list || !m_held->list->hasValue())
        return;
    const QList<HistoryItem>& items = m_held->list->value().items;
    // The index was handed out with lines or tvLines, and the list may have shrunk since then.
    if (entry < 0 || entry >= items.size())
        return;
    m_held->router->push(Routes::watchEpisode(items[entry].movie.alias, items[entry].episode.id));
}

void HistoryScreenState::remove(const QString& movieId) {
    if (!m_held->container || !m_held->editSupported)
        return;
    m_held->container->read(libraryPendingEditsProvider)->removeHistoryTitle(movieId, SnackBarMessenger::of(view()));
}

void HistoryScreenState::removeConfirmed(const QString& movieId, const QString& movieTitle) {
    if (!m_held->container || !m_held->editSupported)
        return;
    spawnDetached(editAfterQuestion(
        QStringLiteral("Xóa khỏi lịch sử?"),
        movieTitle + QStringLiteral(": vị trí xem dở của mọi tập phim này bị xóa. Không hoàn tác được."),
        QStringLiteral("Xóa"), [movieId](HistoryController& history) { return history.removeMovie(movieId); }, {}));
}

void HistoryScreenState::clear() {
    if (!clearShown())
        return;
    spawnDetached(editAfterQuestion(
        QStringLiteral("Xóa toàn bộ lịch sử xem?"),
        QStringLiteral("Vị trí xem dở của mọi phim cũng bị xóa, mục \"Xem tiếp\" sẽ trống. Không hoàn tác được."),
        QStringLiteral("Xóa lịch sử"), [](HistoryController& history) { return history.clearAll(); }, historyClearedText));
}

QCoro::Task<> HistoryScreenState::editAfterQuestion(QString title, QString message, QString confirmLabel,
                                                    std::function<QCoro::Task<>(HistoryController&)> edit,
                                                    QString doneText) {
    // The coroutine is detached and can outlive the page while it waits for the answer or the
    // service. The guarded pointers tell afterwards whether the page is still there, and the
    // parameters are taken by value so that they live in the coroutine itself.
    QPointer<HistoryScreenState> self(this);
    QPointer<QQuickItem> shown = view();
    ProviderContainer* container = m_held->container;
    ConfirmOptions options;
    options.destructive = true;
    QCoro::Task<bool> asking = showKxConfirmDialog(shown, title, message, confirmLabel, options);
    const bool confirmed = co_await std::move(asking);
    // The order of the tests matters: container is a plain pointer and is asked only once the page
    // is known to be alive. A history dropped during the question is not edited.
    if (!confirmed || !self || !shown || !container->exists(historyControllerProvider))
        co_return;
    std::exception_ptr failure;
    // The exception is kept instead of passed on, so that the page check and the message below
    // serve success and failure alike.
    try {
        QCoro::Task<> editing = edit(container->notifier(historyControllerProvider));
        co_await std::move(editing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !shown || (!failure && doneText.isEmpty()))
        co_return;  // the page is gone, or nothing to say
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(shown)) {
        snacks->hideCurrent();
        snacks->show(failure ? historyEditFailureText(failure) : doneText, LibraryPendingEdits::failureShownMs);
    }
}

void HistoryScreenState::retry() {
    if (m_held->container)
        m_held->container->invalidate(historyControllerProvider);
}

void HistoryScreenState::refresh() {
    if (!m_held->container || m_held->refreshing)
        return;
    // Set before invalidate because the listener clears it: a value delivered during that call
    // would otherwise come first and leave the flag stuck.
    m_held->refreshing = true;
    emit changed();
    m_held->container->invalidate(historyControllerProvider);
}

void HistoryScreenState::explore() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/"));
}

void HistoryScreenState::back() {
    if (!m_held->router)
        return;
    m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

QString HistoryScreenState::bodyView() const {
    if (!m_held->list)
        return QStringLiteral("loading");
    const AsyncValue<HistoryListState>& value = *m_held->list;
    // An error counts only once loading is over. A retry after a failed first page therefore shows
    // loading, and a reload that still holds a value keeps showing the list instead of flashing
    // the error.
    if (value.hasError() && !value.isLoading())
        return QStringLiteral("error");
    if (!value.hasValue())
        return QStringLiteral("loading");
    return value.value().items.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList HistoryScreenState::lines() const {
    QVariantList lines;
    if (bodyView() != QStringLiteral("list"))
        return lines;
    // One time serves the grouping and the rows, so midnight passing in between cannot make them
    // disagree.
    const QDateTime now = QDateTime::currentDateTime();
    // Runs on across the groups and skips headers. Grouping keeps the order and drops nothing, so
    // the count equals the index in items that openEntry expects: groups of 2 and 3 rows get 0, 1
    // and 2, 3, 4.
    int entry = 0;
    for (const HistoryGroup& group : groupHistoryByDay(m_held->list->value().items, now)) {
        lines.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                                 {QStringLiteral("label"), group.label},
                                 {QStringLiteral("first"), lines.isEmpty()}});
        for (const HistoryItem& item : group.items) {
            lines.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("row")},
                                     {QStringLiteral("row"), QVariant::fromValue(LibraryHistoryRow::of(item, now))},
                                     {QStringLiteral("entry"), entry++}});
        }
    }
    return lines;
}

bool HistoryScreenState::editSupported() const {
    return m_held->editSupported;
}

bool HistoryScreenState::clearShown() const {
    return m_held->editSupported && bodyView() == QStringLiteral("list");
}

QString HistoryScreenState::endLine() const {
    if (bodyView() != QStringLiteral("list"))
        return QStringLiteral("none");
    // The list answer above guarantees a stored value, so value() may be called. A failure
    // outranks loading, and scrolled reads the resulting "retry" to stop asking.
    const HistoryListState& state = m_held->list->value();
    if (state.loadMoreFailed)
        return QStringLiteral("retry");
    return state.loadingMore ? QStringLiteral("spinner") : QStringLiteral("none");
}

LibraryErrorTexts HistoryScreenState::errorTexts() const {
    return LibraryErrorTexts::of(m_held->list ? m_held->list->errorPtr() : nullptr);
}

bool HistoryScreenState::refreshing() const {
    return m_held->refreshing;
}

QVariantList HistoryScreenState::tvLines() const {
    QVariantList lines;
    if (bodyView() != QStringLiteral("list"))
        return lines;
    const QDateTime now = QDateTime::currentDateTime();
    const QList<HistoryItem>& items = m_held->list->value().items;
    // Builds one cell from an index into items and passes the same index on as entry, so openEntry
    // needs no knowledge of headers or pairs.
    const auto cell = [&](int entry) {
        return QVariantMap{{QStringLiteral("row"), QVariant::fromValue(LibraryHistoryRow::of(items[entry], now))},
                           {QStringLiteral("entry"), entry},
                           {QStringLiteral("episodeId"), items[entry].episode.id},
                           {QStringLiteral("movieTitle"), items[entry].movie.title}};
    };
    for (const TvHistoryLine& line : tvHistoryLines(items, now)) {
        if (const auto* header = std::get_if<TvHistoryHeaderLine>(&line)) {
            lines.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                                     {QStringLiteral("label"), header->label},
                                     {QStringLiteral("first"), lines.isEmpty()}});
            continue;
        }
        const auto& pair = std::get<TvHistoryPairLine>(line);
        QVariantMap map{{QStringLiteral("kind"), QStringLiteral("pair")}, {QStringLiteral("left"), cell(pair.left)}};
        if (pair.right)
            map.insert(QStringLiteral("right"), cell(*pair.right));
        lines.append(map);
    }
    return lines;
}

}  // namespace kx

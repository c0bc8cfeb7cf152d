/*
 * Follows the favourites controller's list and derives the page's title, body, sorted cells and
 * sort menu from it. open() subscribes; each list state lands in Held and raises the one changed()
 * signal, after which the getters compute afresh. Before open() the body reads as loading and the
 * list actions do nothing. Removal and undo run as detached coroutines that carry their own copies
 * and never refer to the page, so they can finish after it is gone.
 */
#include "features/library/favorites_screen.h"

#include "services/library/favorites_controller.h"
#include "features/library/library_logic.h"
#include "features/library/library_pending_edits.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

#include <optional>

namespace kx {

namespace {

const QString favoritesUndoFailedText = QStringLiteral("Không hoàn tác được. Thử lại sau.");
const QString favoritesRemoveFailedText = QStringLiteral("Không bỏ yêu thích được. Thử lại sau.");

// The parameters are taken by value because the coroutine's frame must own them across the await;
// the callback that starts it may be destroyed meanwhile.
QCoro::Task<> favoritesUndoRemoval(std::shared_ptr<LibraryPendingEdits> pending, QPointer<SnackBarMessenger> snacks,
                                   FavoriteItem item, qsizetype index) {
    try {
        QCoro::Task<> restore = pending->restoreFavorite(std::move(item), index);
        co_await std::move(restore);
    } catch (...) {
        // The messenger is looked up after the await, since it may have been destroyed while the
        // restore ran. The exception ends here because no one awaits this detached task.
        if (SnackBarMessenger* messenger = snacks.data())
            messenger->show(favoritesUndoFailedText, LibraryPendingEdits::failureShownMs);
    }
}

// The controller puts a refused removal back; the undo outlives the page through the
// pending edits, which reach whichever favourites list is live then.
QCoro::Task<> favoritesRemoveWithUndo(FavoritesController& controller, std::shared_ptr<LibraryPendingEdits> pending,
                                      QPointer<SnackBarMessenger> snacks, FavoriteItem item) {
    // Closes the bar of an earlier removal first, so that its undo is not on offer while this one
    // runs.
    if (SnackBarMessenger* messenger = snacks.data())
        messenger->hideCurrent();
    qsizetype index = 0;
    try {
        QCoro::Task<qsizetype> removal = controller.remove(item);
        // The index is kept for the undo, which hands it to restoreFavorite() with the item.
        // Nothing after this await touches the controller reference.
        index = co_await std::move(removal);
    } catch (...) {
        if (SnackBarMessenger* messenger = snacks.data())
            messenger->show(favoritesRemoveFailedText, LibraryPendingEdits::failureShownMs);
        co_return;
    }
    SnackBarMessenger* messenger = snacks.data();
    if (!messenger)
        co_return;
    // The bar stays until it is closed, so its callback holds the edits weakly and does not extend
    // their life; if they are gone, the action does nothing.
    std::weak_ptr<LibraryPendingEdits> owner = pending;
    messenger->show(QStringLiteral("Đã bỏ yêu thích ") + item.movie.title, SnackBarMessenger::untilClosed,
                    QStringLiteral("Hoàn tác"), [owner, snacks, item, index](SnackClosedReason reason) {
                        // The removal has already succeeded when the bar appears, so closing it in
                        // any other way needs no further work.
                        if (reason != SnackClosedReason::action)
                            return;
                        if (std::shared_ptr<LibraryPendingEdits> edits = owner.lock())
                            spawnDetached(favoritesUndoRemoval(edits, snacks, item, index));
                    });
}

}  // namespace

struct FavoritesScreenState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription sub;
    // Empty until the first state arrives, which bodyView() reports as loading.
    std::optional<AsyncValue<QList<FavoriteItem>>> list;
    std::optional<FavoriteSort> chosen;  // forgotten with the page
    bool refreshing = false;
};

FavoritesScreenState::FavoritesScreenState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

FavoritesScreenState::~FavoritesScreenState() = default;

void FavoritesScreenState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void FavoritesScreenState::open(ProviderContainer& container, Router* router) {
    // Opening happens once; a second call keeps the first container and router.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->sub = container.listen(
        favoritesControllerProvider,
        [this](const AsyncValue<QList<FavoriteItem>>& value) {
            m_held->list = value;
            // Any settled state ends the refresh, an error included, so a failed reload does not
            // leave the indicator running.
            if (!value.isLoading())
                m_held->refreshing = false;
            emit changed();
        },
        true);
}

void FavoritesScreenState::chooseSort(int sort) {
    // The value comes from the view as a plain int. The test relies on newEpisodes being the
    // lowest sort and titleAz the highest; one added outside that range would be refused here.
    if (sort < int(FavoriteSort::newEpisodes) || sort > int(FavoriteSort::titleAz))
        return;
    m_held->chosen = FavoriteSort(sort);
    // The list is not reordered here; shownList() sorts it on the next read.
    emit changed();
}

void FavoritesScreenState::openTitle(const QString& movieId) {
    if (!m_held->router)
        return;
    // The route needs the alias, so the id is looked up in the loaded list; an id that is no
    // longer there does nothing.
    for (const FavoriteItem& item : shownList()) {
        if (item.movie.id == movieId) {
            m_held->router->push(Routes::movie(item.movie.alias));
            return;
        }
    }
}

void FavoritesScreenState::remove(const QString& movieId) {
    ProviderContainer* container = m_held->container;
    if (!container)
        return;
    for (const FavoriteItem& item : shownList()) {
        if (item.movie.id != movieId)
            continue;
        QPointer<SnackBarMessenger> snacks = SnackBarMessenger::of(view());
        // The coroutine takes its own copy of the item, because the temporary list behind this
        // loop is gone once the method returns.
        spawnDetached(favoritesRemoveWithUndo(container->notifier(favoritesControllerProvider),
                                              container->read(libraryPendingEditsProvider), snacks, item));
        return;
    }
}

void FavoritesScreenState::retry() {
    if (m_held->container)
        m_held->container->invalidate(favoritesControllerProvider);
}

void FavoritesScreenState::refresh() {
    if (!m_held->container || m_held->refreshing)
        return;
    // Set before invalidate(), so that a settled state arriving during that call can still clear
    // it.
    m_held->refreshing = true;
    emit changed();
    m_held->container->invalidate(favoritesControllerProvider);
}

void FavoritesScreenState::explore() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/"));
}

void FavoritesScreenState::back() {
    if (!m_held->router)
        return;
    m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

// Gives a sorted copy, or nothing without a loaded list. The order comes from
// effectiveFavoriteSort(), which weighs the choice, if one was made, against the items at hand.
QList<FavoriteItem> FavoritesScreenState::shownList() const {
    if (!m_held->list || !m_held->list->hasValue())
        return {};
    const QList<FavoriteItem>& items = m_held->list->value();
    return sortFavorites(items, effectiveFavoriteSort(m_held->chosen, items));
}

QString FavoritesScreenState::title() const {
    if (!m_held->list || !m_held->list->hasValue())
        return QStringLiteral("Yêu thích");
    return QStringLiteral("Yêu thích · ") + QString::number(m_held->list->value().size());
}

QString FavoritesScreenState::tvSubtitle() const {
    // The "list" body is reached only with a loaded, non-empty list, which makes the value() below
    // valid.
    if (bodyView() != QStringLiteral("list"))
        return {};
    const QList<FavoriteItem>& items = m_held->list->value();
    return tvFavoritesSubtitle(items.size(), favoritesHaveWatchInfo(items));
}

QString FavoritesScreenState::bodyView() const {
    if (!m_held->list)
        return QStringLiteral("loading");
    const AsyncValue<QList<FavoriteItem>>& value = *m_held->list;
    // The error is tested before the value: a failed reload shows the error page even if an older
    // list is held, while a reload still running keeps that list on screen.
    if (value.hasError() && !value.isLoading())
        return QStringLiteral("error");
    if (!value.hasValue())
        return QStringLiteral("loading");
    return value.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList FavoritesScreenState::cells() const {
    QVariantList cells;
    // One moment serves all cells, so they are measured against the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const FavoriteItem& item : shownList())
        cells.append(QVariant::fromValue(LibraryFavoriteCell::of(item, now)));
    return cells;
}

bool FavoritesScreenState::sortShown() const {
    // A single title has no order to choose, so the menu needs at least two.
    return m_held->list && m_held->list->hasValue() && m_held->list->value().size() >= 2;
}

QString FavoritesScreenState::sortLabel() const {
    // Without a loaded list the label is worked out for an empty one, so it can be read at any
    // time.
    const QList<FavoriteItem> items = m_held->list ? m_held->list->valueOr({}) : QList<FavoriteItem>();
    return favoriteSortLabel(effectiveFavoriteSort(m_held->chosen, items));
}

QVariantList FavoritesScreenState::sortChoices() const {
    const QList<FavoriteItem> items = m_held->list ? m_held->list->valueOr({}) : QList<FavoriteItem>();
    QVariantList choices;
    for (const LibrarySortChoice& choice :
         LibrarySortChoice::menu(favoriteSortOptions(items), effectiveFavoriteSort(m_held->chosen, items)))
        choices.append(QVariant::fromValue(choice));
    return choices;
}

LibraryErrorTexts FavoritesScreenState::errorTexts() const {
    return LibraryErrorTexts::of(m_held->list ? m_held->list->errorPtr() : nullptr);
}

bool FavoritesScreenState::refreshing() const {
    return m_held->refreshing;
}

}  // namespace kx

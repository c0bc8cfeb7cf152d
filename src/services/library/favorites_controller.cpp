/*
 * Lists the user's favourites and edits them in step with the service. A removal shows first and
 * is undone through insert() when the request throws, while restore() waits for the service before
 * it lists anything. Both coroutines hold the controller through keepAlive while their request
 * runs, and check isLive() before they insert into the state afterwards. Titles are matched by
 * movie id, not by position.
 */
#include "services/library/favorites_controller.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"

#include <algorithm>

namespace kx {

namespace {

qsizetype favoriteIndexOf(const QList<FavoriteItem>& items, const QString& movieId) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].movie.id == movieId)
            return i;
    }
    return -1;
}

}  // namespace

QCoro::Task<QList<FavoriteItem>> FavoritesController::build(Ref& ref) {
    m_repository = ref.watch(favoriteRepositoryProvider);
    std::shared_ptr<FavoriteRepository> repository = m_repository;
    QCoro::Task<QList<FavoriteItem>> request = repository->list();
    co_return co_await std::move(request);
}

QCoro::Task<qsizetype> FavoritesController::remove(FavoriteItem item) {
    // A list without a value counts as empty, so removing before the favourites have loaded ends
    // at the index check below.
    QList<FavoriteItem> items = state().valueOr({});
    const qsizetype index = favoriteIndexOf(items, item.movie.id);
    if (index < 0)
        co_return 0;
    std::shared_ptr<FavoritesController> self = keepAlive<FavoritesController>();
    items.removeAt(index);
    setState(AsyncValue<QList<FavoriteItem>>::data(std::move(items)));

    // A local copy, because build() may run again during the request and replace m_repository.
    std::shared_ptr<FavoriteRepository> repository = m_repository;
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = repository->remove(item.movie.id);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return index;
    if (isLive())
        insert(item, index);
    std::rethrow_exception(failure);
}

QCoro::Task<> FavoritesController::restore(FavoriteItem item, qsizetype index) {
    std::shared_ptr<FavoritesController> self = keepAlive<FavoritesController>();
    std::shared_ptr<FavoriteRepository> repository = m_repository;
    QCoro::Task<> request = repository->add(item.movie.id);
    co_await std::move(request);
    if (isLive())
        insert(item, index);
}

void FavoritesController::insert(const FavoriteItem& item, qsizetype index) {
    QList<FavoriteItem> items = state().valueOr({});
    if (favoriteIndexOf(items, item.movie.id) >= 0)
        return;
    // The list may have shrunk since the index was taken: index 5 with 3 items left becomes 3, the
    // end.
    items.insert(std::clamp<qsizetype>(index, 0, items.size()), item);
    setState(AsyncValue<QList<FavoriteItem>>::data(std::move(items)));
}

const AsyncNotifierProvider<FavoritesController> favoritesControllerProvider(
    QStringLiteral("favoritesControllerProvider"), [] { return std::make_unique<FavoritesController>(); },
    ProviderLifetime::autoDispose);

}  // namespace kx

// The signed-in user's favourites as the favourites screens show them. Removals show at
// once and come back when the service refuses them; work that outlives the controller
// publishes nothing.
#pragma once

#include "data/models/favorite.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace kx {

class FavoriteRepository;

class FavoritesController : public AsyncNotifier<QList<FavoriteItem>> {
public:
    QCoro::Task<QList<FavoriteItem>> build(Ref& ref) override;

    // Takes the title out and deletes it on the service; returns the index it had (0 and
    // no request when it was not listed). A failure puts it back and reaches the caller.
    QCoro::Task<qsizetype> remove(FavoriteItem item);
    // Adds the title on the service, then lists it at the index; a failure changes nothing.
    QCoro::Task<> restore(FavoriteItem item, qsizetype index);
    // Lists the item at the index (clamped) unless its title is listed already.
    void insert(const FavoriteItem& item, qsizetype index);

private:
    std::shared_ptr<FavoriteRepository> m_repository;
};

// Dropped when no screen watches it; opening the page again fetches afresh.
extern const AsyncNotifierProvider<FavoritesController> favoritesControllerProvider;

}  // namespace kx

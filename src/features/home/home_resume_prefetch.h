// The home's own lists of the signed-in user (the continue row's history and the
// favourite marks) asked for while a stored session is still being checked at start,
// under that session's token. The home takes an answer once the session is confirmed,
// under the same token, and only once: a later reload asks afresh, and another
// session never sees it.
#pragma once

#include "data/models/favorite.h"
#include "data/models/history.h"
#include "platform/async/shared_task.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>

#include <memory>

namespace kx {

class FavoriteRepository;
class HistoryRepository;

// The continue row's first page of history.
inline constexpr qint64 homeContinueHistoryLimit = 20;

class HomeResumePrefetch {
public:
    using History = SharedTask<HistoryPage>;
    using Favorites = SharedTask<QList<FavoriteItem>>;

    // Asks for both lists under `accessToken`, unless they were asked for under it already.
    void start(const QString& accessToken, std::shared_ptr<HistoryRepository> history,
               std::shared_ptr<FavoriteRepository> favorites);
    // What was asked for under `accessToken`, once; null when nothing was.
    std::shared_ptr<History> takeHistory(const QString& accessToken);
    std::shared_ptr<Favorites> takeFavorites(const QString& accessToken);

private:
    QString m_token;
    std::shared_ptr<History> m_history;
    std::shared_ptr<Favorites> m_favorites;
};

// Starts the requests when the session says a stored one is being checked.
extern const Provider<std::shared_ptr<HomeResumePrefetch>> homeResumePrefetchProvider;

}  // namespace kx

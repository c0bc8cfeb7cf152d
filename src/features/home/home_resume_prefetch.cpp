/*
 * Asks for the history and the favourites while a stored session is being checked, and hands each
 * answer out once. The provider listens for the resuming session's token and passes it to start,
 * which keeps the token with two shared tasks. The home's lists later take their task with the
 * token in use, and get null if it differs.
 */
#include "features/home/home_resume_prefetch.h"

#include "core/session/resuming_session.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/history_repository.h"

namespace kx {

namespace {
// Each request holds its repository until it ends.
QCoro::Task<HistoryPage> firstHistoryPage(std::shared_ptr<HistoryRepository> history) {
    QCoro::Task<HistoryPage> request = history->list(homeContinueHistoryLimit, 1);
    co_return co_await std::move(request);
}

QCoro::Task<QList<FavoriteItem>> allFavorites(std::shared_ptr<FavoriteRepository> favorites) {
    QCoro::Task<QList<FavoriteItem>> request = favorites->list();
    co_return co_await std::move(request);
}
}  // namespace

void HomeResumePrefetch::start(const QString& accessToken, std::shared_ptr<HistoryRepository> history,
                               std::shared_ptr<FavoriteRepository> favorites) {
    // m_token stays set after the answers are taken, so the same token arriving again sends no
    // second pair of requests.
    if (accessToken.isEmpty() || accessToken == m_token)
        return;
    m_token = accessToken;
    // A different token replaces both tasks, so answers for the earlier token can no longer be
    // taken.
    m_history = std::make_shared<History>(firstHistoryPage(std::move(history)));
    m_favorites = std::make_shared<Favorites>(allFavorites(std::move(favorites)));
}

std::shared_ptr<HomeResumePrefetch::History> HomeResumePrefetch::takeHistory(const QString& accessToken) {
    if (accessToken.isEmpty() || accessToken != m_token)
        return nullptr;
    // Leaves null behind, so a second take under the same token finds nothing.
    return std::exchange(m_history, nullptr);
}

std::shared_ptr<HomeResumePrefetch::Favorites> HomeResumePrefetch::takeFavorites(const QString& accessToken) {
    if (accessToken.isEmpty() || accessToken != m_token)
        return nullptr;
    return std::exchange(m_favorites, nullptr);
}

const Provider<std::shared_ptr<HomeResumePrefetch>> homeResumePrefetchProvider(
    "homeResumePrefetchProvider", [](Ref& ref) {
        auto prefetch = std::make_shared<HomeResumePrefetch>();
        // Watching the repositories means that a new one rebuilds this provider with an empty
        // prefetch and a new listener.
        const std::shared_ptr<HistoryRepository> history = ref.watch(historyRepositoryProvider);
        const std::shared_ptr<FavoriteRepository> favorites = ref.watch(favoriteRepositoryProvider);
        // The listener holds the prefetch weakly, so the subscription does not keep it alive.
        std::weak_ptr<HomeResumePrefetch> weak = prefetch;
        auto subscription = std::make_shared<ProviderSubscription>(ref.container().listen(
            resumingSessionProvider,
            [weak, history, favorites](const std::optional<QString>& token) {
                // No token starts nothing and leaves earlier answers in place.
                if (const std::shared_ptr<HomeResumePrefetch> held = weak.lock(); held && token)
                    held->start(*token, history, favorites);
            },
            true));
        ref.onDispose([subscription] { subscription->reset(); });
        return prefetch;
    });

}  // namespace kx

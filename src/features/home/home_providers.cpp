/*
 * Loads the signed-in user's continue row and favourite marks, the free-HD row and the page's
 * yes/no switches. Both user lists watch the user id and come back empty without one. With a user,
 * each first takes the answer HomeResumePrefetch asked for under the current token, and otherwise
 * asks its repository. A favourite toggle changes the marks before the server answers, and takes
 * back that one mark when the request fails.
 */
#include "features/home/home_providers.h"

#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/history_repository.h"
#include "features/home/home_resume_prefetch.h"
#include "services/session/session_controller.h"
#include "services/free_hd/free_hd_enabled.h"
#include "services/free_hd/free_hd_home_row.h"
#include "services/catalog/home_rules.h"
#include "services/catalog/home_settled_value.h"

#include <stdexcept>

namespace kx {

namespace {
// The token the service client sends now.
QString currentAccessToken(Ref& ref) {
    // Read, not watched: a new token alone does not rebuild the list that calls this. Without a
    // cached token the result is empty, which the prefetch answers with null.
    const std::optional<TokenPair> pair = ref.read(apiClientProvider)->tokenStore()->cached();
    return pair ? pair->accessToken : QString();
}
}  // namespace

const Provider<std::optional<QString>> _homeUserIdProvider(
    "_homeUserIdProvider", [](Ref& ref) -> std::optional<QString> {
        // The user lists below watch this id and not signedInProvider, so a change of the
        // session's VIP or offline state under the same id does not reload them.
        const std::optional<SignedIn> signedIn = ref.watch(signedInProvider);
        return signedIn ? signedIn->knownUserId() : std::nullopt;
    });

const FutureProvider<QList<HistoryItem>> homeContinueProvider(
    "homeContinueProvider", [](Ref& ref) -> QCoro::Task<QList<HistoryItem>> {
        const std::shared_ptr<HomeResumePrefetch> prefetch = ref.watch(homeResumePrefetchProvider);
        if (!ref.watch(_homeUserIdProvider))
            co_return QList<HistoryItem>{};
        // Watched before the prefetch is tried, so the row also depends on the repository when the
        // prefetched answer is used. The watches here come before the first co_await.
        std::shared_ptr<HistoryRepository> repository = ref.watch(historyRepositoryProvider);
        // Taking empties the prefetch's slot. The next run of this provider, such as one after
        // refreshHome, therefore gets null here and sends its own request.
        if (const std::shared_ptr<HomeResumePrefetch::History> asked = prefetch->takeHistory(currentAccessToken(ref))) {
            QCoro::Task<HistoryPage> answer = asked->result();
            const HistoryPage page = co_await std::move(answer);
            co_return continueWatchingItems(page.items);
        }
        QCoro::Task<HistoryPage> request = repository->list(homeContinueHistoryLimit, 1);
        const HistoryPage page = co_await std::move(request);
        co_return continueWatchingItems(page.items);
    });

QCoro::Task<QSet<QString>> HomeFavorites::build(Ref& ref) {
    // Counts loads so that toggle can tell whether the marks were loaded again while its request
    // ran.
    ++m_builds;
    const std::shared_ptr<HomeResumePrefetch> prefetch = ref.watch(homeResumePrefetchProvider);
    if (!ref.watch(_homeUserIdProvider))
        co_return QSet<QString>{};
    std::shared_ptr<FavoriteRepository> repository = ref.watch(favoriteRepositoryProvider);
    const std::shared_ptr<HomeResumePrefetch::Favorites> asked = prefetch->takeFavorites(currentAccessToken(ref));
    QCoro::Task<QList<FavoriteItem>> request = asked ? asked->result() : repository->list();
    const QList<FavoriteItem> items = co_await std::move(request);
    QSet<QString> ids;
    for (const FavoriteItem& item : items)
        ids.insert(item.movie.id);
    co_return ids;
}

QCoro::Task<> HomeFavorites::toggle(QString movieId) {
    // Keeps the notifier alive across the co_await, since the code after it still reads m_builds
    // and the state.
    std::shared_ptr<HomeFavorites> self = keepAlive<HomeFavorites>();
    const quint64 builds = m_builds;
    const AsyncValue<QSet<QString>> before = state();
    QSet<QString> marks = before.hasValue() ? before.value() : QSet<QString>{};
    const bool adding = !marks.contains(movieId);
    if (adding)
        marks.insert(movieId);
    else
        marks.remove(movieId);
    // Set before the first co_await, so the new mark shows while the request is still running.
    setState(AsyncValue<QSet<QString>>::data(marks));

    std::shared_ptr<FavoriteRepository> repository = ref().read(favoriteRepositoryProvider);
    // The exception is carried out of the catch block so that the mark is put back first and the
    // caller still gets the failure.
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = adding ? repository->add(movieId) : repository->remove(movieId);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Only this title's mark goes back: other toggles that ran meanwhile stay.
    if (self->isLive() && builds == m_builds) {
        // Starts from the marks as they are now, not from `before`. With {a, b}, toggling b leaves
        // {a}; if c is added meanwhile the marks are {a, c}, and a failure for b gives {a, b, c}.
        // After a newer build this is skipped, because those marks come from a fresh load.
        const AsyncValue<QSet<QString>> now = state();
        QSet<QString> restored = now.hasValue() ? now.value() : QSet<QString>{};
        if (adding)
            restored.remove(movieId);
        else
            restored.insert(movieId);
        setState(AsyncValue<QSet<QString>>::data(restored));
    }
    std::rethrow_exception(failure);
}

const AsyncNotifierProvider<HomeFavorites> homeFavoritesProvider("homeFavoritesProvider");

const FutureProvider<QList<HomeFreeHdCard>> homeFreeHdProvider(
    "homeFreeHdProvider", [](Ref& ref) -> QCoro::Task<QList<HomeFreeHdCard>> {
        // Makes this provider rebuild when the row changes; the wait below goes through the
        // container and not through this ref.
        ref.watch(freeHdHomeRowProvider);
        QCoro::Task<std::optional<AsyncValue<QList<FreeHdCard>>>> waiting =
            settledValueOf(ref.container(), freeHdHomeRowProvider);
        const std::optional<AsyncValue<QList<FreeHdCard>>> settled = co_await std::move(waiting);
        // An empty result becomes an error, so it cannot be mistaken for a row that loaded without
        // cards.
        if (!settled)
            throw std::runtime_error("the free-HD row went away");
        const AsyncValue<QList<FreeHdCard>>& row = *settled;
        // Passes the source row's own error on, so this provider fails with the same exception.
        if (row.showsError())
            row.rethrow();
        QList<HomeFreeHdCard> cards;
        for (const FreeHdCard& card : row.value())
            cards.append(HomeFreeHdCard::fromCard(card));
        co_return cards;
    });

const Provider<bool> homeFreeHdEnabledProvider("homeFreeHdEnabledProvider",
                                               [](Ref& ref) { return ref.watch(freeHdEnabledProvider); });

const Provider<bool> homePaymentsEnabledProvider("homePaymentsEnabledProvider", [](Ref& ref) {
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features ? features->payments : false;
});

const Provider<bool> tvHomeSignedOutProvider("tvHomeSignedOutProvider", [](Ref& ref) {
    const AsyncValue<SessionState> session = ref.watch(sessionControllerProvider);
    // The value is checked first because a session that is loading or failed without one has no
    // state to inspect.
    return session.hasValue() && std::holds_alternative<SignedOut>(session.value());
});

const Provider<bool> homeShopEnabledProvider("homeShopEnabledProvider", [](Ref& ref) {
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features ? features->shop : false;
});

}  // namespace kx

/*
 * Feeds the title page with data that hangs on the session. The providers for progress, favourite
 * mark and VIP price watch _movieUserIdProvider first, so they load again when another user signs
 * in and answer without a request while nobody is signed in. Progress and price turn a failed
 * request into an empty answer, while the favourite lets its failure through. The feature switches
 * stand apart and follow the loaded configuration alone.
 */
#include "features/movie/movie_providers.h"

#include "core/config/config_features_provider.h"
#include "data/models/favorite.h"
#include "data/models/payment.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/progress_repository.h"
#include "data/repositories/vip_repository.h"
#include "services/session/session_controller.h"

#include <exception>

namespace kx {

const Provider<std::optional<QString>> _movieUserIdProvider(
    "_movieUserIdProvider", [](Ref& ref) -> std::optional<QString> {
        const std::optional<SignedIn> signedIn = ref.watch(signedInProvider);
        // None means signed out, an empty string means signed in with an unknown id. The providers
        // below test only for none, so a user with an unknown id still gets requests.
        if (!signedIn)
            return std::nullopt;
        // Signed in counts even when whose session it is stays unknown.
        return signedIn->knownUserId().value_or(QString());
    });

const ProviderFamily<FutureProvider<ProgressMap>, QString> movieProgressProvider =
    futureProviderFamily<ProgressMap, QString>(
        "movieProgressProvider", [](Ref& ref, const QString& movieId) -> QCoro::Task<ProgressMap> {
            // The watch comes before the id test, so the dependency on the user is recorded even
            // for an empty title id.
            if (!ref.watch(_movieUserIdProvider) || movieId.isEmpty())
                co_return ProgressMap{};
            std::shared_ptr<ProgressRepository> repository = ref.watch(progressRepositoryProvider);
            ProgressMap map;
            try {
                QCoro::Task<QList<ProgressItem>> request = repository->forMovie(movieId);
                const QList<ProgressItem> items = co_await std::move(request);
                // Keyed by episode id: if the answer names an episode twice, the later item
                // replaces the earlier one.
                for (const ProgressItem& item : items)
                    map.insert(item.episodeId, item);
            } catch (...) {
                // The page works without marks; the watch button then starts at the first.
                co_return ProgressMap{};
            }
            co_return map;
        });

QCoro::Task<bool> MovieFavoriteNotifier::build(Ref& ref) {
    if (!ref.watch(_movieUserIdProvider) || m_movieId.isEmpty())
        co_return false;
    std::shared_ptr<FavoriteRepository> repository = ref.watch(favoriteRepositoryProvider);
    // The holder may be gone when the answer comes: nothing of it is read after the wait.
    const QString movieId = m_movieId;
    QCoro::Task<QList<FavoriteItem>> request = repository->list();
    const QList<FavoriteItem> items = co_await std::move(request);
    for (const FavoriteItem& item : items) {
        if (item.movie.id == movieId)
            co_return true;
    }
    co_return false;
}

QCoro::Task<bool> MovieFavoriteNotifier::toggle() {
    // Holds the notifier until the coroutine ends, since the page may drop it while the request is
    // still running.
    std::shared_ptr<MovieFavoriteNotifier> self = keepAlive<MovieFavoriteNotifier>();
    const AsyncValue<bool> before = state();
    // A mark that is still loading or has failed counts as not favourite, so the toggle then asks
    // for an add.
    const bool wasFavorite = before.hasValue() ? before.value() : false;
    setState(AsyncValue<bool>::data(!wasFavorite));
    std::shared_ptr<FavoriteRepository> repository = ref().read(favoriteRepositoryProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = wasFavorite ? repository->remove(m_movieId) : repository->add(m_movieId);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer comes from the value read before the wait, not from the state, which may have
    // changed meanwhile.
    if (!failure)
        co_return !wasFavorite;
    // Only a live holder has a state to put back, but the failure reaches the caller either way.
    if (self->isLive())
        setState(AsyncValue<bool>::data(wasFavorite));
    std::rethrow_exception(failure);
}

const ProviderFamily<AsyncNotifierProvider<MovieFavoriteNotifier>, QString> movieFavoriteProvider =
    asyncNotifierProviderFamily<MovieFavoriteNotifier, QString>("movieFavoriteProvider");

const FutureProvider<std::optional<qint64>> movieVipPriceProvider(
    "movieVipPriceProvider", [](Ref& ref) -> QCoro::Task<std::optional<qint64>> {
        if (!ref.watch(_movieUserIdProvider))
            co_return std::nullopt;
        std::shared_ptr<VipRepository> repository = ref.watch(vipRepositoryProvider);
        try {
            QCoro::Task<VipSnapshot> request = repository->status();
            const VipSnapshot snapshot = co_await std::move(request);
            co_return minMonthlyPrice(snapshot.plans);
        } catch (...) {
            co_return std::nullopt;
        }
    });

const Provider<ConfigFeatures> movieFeaturesProvider("movieFeaturesProvider", [](Ref& ref) {
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features.value_or(ConfigFeatures{});
});

}  // namespace kx

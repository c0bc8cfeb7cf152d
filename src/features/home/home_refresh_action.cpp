/*
 * Invalidates the home page's providers, waits for the home lists to settle and then records the
 * fetch time if they are fresh. Errors end here, so callers can run it detached.
 */
#include "features/home/home_refresh_action.h"

#include "data/repositories/catalog_providers.h"
#include "services/free_hd/free_hd_home_row.h"
#include "features/home/home_fetched_at.h"
#include "features/home/home_hero.h"
#include "features/home/home_providers.h"
#include "services/catalog/home_settled_value.h"

namespace kx {

QCoro::Task<> refreshHome(ProviderContainer& container, std::function<bool()> callerMounted) {
    try {
        container.invalidate(homeContinueProvider);
        container.invalidate(freeHdHomeRowProvider);
        container.invalidate(homeFreeHdProvider);
        container.invalidate(homeFavoritesProvider);
        // The hero is picked from the lists on show, so this must run before homeProvider is
        // invalidated. The exists check keeps a refresh from creating the provider just to look
        // for a hero.
        if (container.exists(homeProvider)) {
            const AsyncValue<Cached<HomeData>> shown = container.read(homeProvider);
            if (shown.hasValue()) {
                const std::optional<MovieCard> hero = pickHeroMovie(shown.value().data.hot, shown.value().data.latest);
                if (hero)
                    container.invalidate(movieDetailProvider(hero->alias));
            }
        }
        container.invalidate(homeProvider);
        QCoro::Task<std::optional<AsyncValue<Cached<HomeData>>>> reload = settledValueOf(container, homeProvider);
        const std::optional<AsyncValue<Cached<HomeData>>> settled = co_await std::move(reload);
        // The caller may have gone during the wait, so it is asked again only now. An empty
        // callback counts as still there.
        if (!settled || (callerMounted && !callerMounted()))
            co_return;
        const AsyncValue<Cached<HomeData>>& next = *settled;
        // A copy from the store is no load: the page stays stale and retries.
        if (next.showsData() && !next.value().fromCache)
            container.notifier(homeFetchedAtProvider).markFetched();
    } catch (...) {
        // The views show the lists' own error state or keep what they had.
    }
}

}  // namespace kx

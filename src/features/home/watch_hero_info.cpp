/*
 * Fills the hero's information from its card alone, then passes each state of the movie's detail
 * through apply(), which emits changed() only when the result differs.
 */
#include "features/home/watch_hero_info.h"

#include "data/repositories/catalog_providers.h"

namespace kx {

WatchHeroInfo::WatchHeroInfo(ProviderContainer& container, MovieCard hero, QObject* parent)
    : QObject(parent), m_hero(std::move(hero)) {
    m_info = HomeHeroInfo::of(m_hero, std::nullopt);
    m_detailSubscription = container.listen(
        movieDetailProvider(m_hero.alias), [this](const AsyncValue<MovieDetail>& detail) { apply(detail); }, true);
}

void WatchHeroInfo::apply(const AsyncValue<MovieDetail>& detail) {
    const std::optional<MovieDetail> known = detail.hasValue() ? std::optional<MovieDetail>(detail.value()) : std::nullopt;
    HomeHeroInfo next = HomeHeroInfo::of(m_hero, known);
    // A reload that still holds a detail does not count as loading, so known information stays
    // without a loading mark.
    const bool loading = detail.isLoading() && !detail.hasValue();
    if (next == m_info && loading == m_loading)
        return;
    m_info = std::move(next);
    m_loading = loading;
    emit changed();
}

}  // namespace kx

/*
 * Feeds the ranking panel from the provider of the chosen range. open() stores the container and
 * router once and calls follow(), which subscribes to that range's ranking. Each value received is
 * kept in Held and announced by changed(), after which the view can read the heading, rows and
 * display state again. setRange() changes the range and calls follow() again, so a single
 * subscription is held at a time.
 */
#include "features/genres/genres_ranking_aside.h"

#include "data/repositories/catalog_providers.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

namespace {

constexpr RankingRange genresAsideRanges[] = {RankingRange::day, RankingRange::week, RankingRange::month};
constexpr int genresAsideRowCount = 6;

}  // namespace

struct GenresRankingAsideState::Held {
    ProviderContainer* container = nullptr;
    // Becomes null when the router is destroyed, which turns the navigation calls into no-ops.
    QPointer<Router> router;
    RankingRange range = RankingRange::week;
    AsyncValue<Ranking> ranking = AsyncValue<Ranking>::loading();
    // Declared last so that it is destroyed first, before the values its callback writes.
    ProviderSubscription sub;
};

GenresRankingAsideState::GenresRankingAsideState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

GenresRankingAsideState::~GenresRankingAsideState() = default;

void GenresRankingAsideState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void GenresRankingAsideState::open(ProviderContainer& container, Router* router) {
    // A second call is ignored, even with another container.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    follow();
}

void GenresRankingAsideState::follow() {
    Held& held = *m_held;
    if (!held.container)
        return;
    // The old range's subscription ends before the new one starts, so its values cannot overwrite
    // the new ranking.
    held.sub.reset();
    held.sub = held.container->listen(
        rankingProvider(held.range),
        [this](const AsyncValue<Ranking>& value) {
            m_held->ranking = value;
            emit changed();
        },
        true);
}

void GenresRankingAsideState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

void GenresRankingAsideState::openShop() {
    if (m_held->router)
        m_held->router->push(QStringLiteral("/tu-bao-cac"));
}

int GenresRankingAsideState::range() const {
    // The number returned here is the enum's own, while setRange() uses it as an array index; the
    // two agree only while day, week and month are 0, 1 and 2.
    return static_cast<int>(m_held->range);
}

void GenresRankingAsideState::setRange(int range) {
    if (range < 0 || range > 2 || range == this->range())
        return;
    m_held->range = genresAsideRanges[range];
    emit changed();
    follow();
}

QString GenresRankingAsideState::heading() const {
    return QStringLiteral("Xếp hạng ") + rankingRangeLabel(m_held->range).toLower();
}

QVariantList GenresRankingAsideState::ranges() const {
    QVariantList list;
    for (RankingRange range : genresAsideRanges)
        list.append(QVariantMap{{QStringLiteral("label"), rankingRangeLabel(range)},
                                {QStringLiteral("current"), range == m_held->range}});
    return list;
}

QString GenresRankingAsideState::shown() const {
    const AsyncValue<Ranking>& ranking = m_held->ranking;
    const bool titles = ranking.hasValue() && !ranking.value().items.isEmpty();
    // Titles already held win over an error or a reload, so a failed refresh keeps the rows. A
    // finished ranking with no titles also gives "rows", with an empty list.
    if (ranking.hasError() && !titles)
        return QStringLiteral("hidden");
    if (!titles && (ranking.isLoading() || !ranking.hasValue()))
        return QStringLiteral("loading");
    return QStringLiteral("rows");
}

QVariantList GenresRankingAsideState::rows() const {
    QVariantList list;
    if (!m_held->ranking.hasValue())
        return list;
    const QList<RankedMovie>& items = m_held->ranking.value().items;
    for (qsizetype i = 0; i < items.size() && i < genresAsideRowCount; ++i) {
        const RankedMovie& ranked = items[i];
        list.append(QVariantMap{
            {QStringLiteral("alias"), ranked.movie.alias},
            {QStringLiteral("rank"), ranked.rank},
            {QStringLiteral("title"), ranked.movie.title},
            {QStringLiteral("image"), ranked.movie.poster},
            {QStringLiteral("gold"), ranked.rank >= 1 && ranked.rank <= 3},
            {QStringLiteral("label"), QStringLiteral("Hạng %1: %2").arg(ranked.rank).arg(ranked.movie.title)},
        });
    }
    return list;
}

}  // namespace kx

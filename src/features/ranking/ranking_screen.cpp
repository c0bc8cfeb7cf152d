/*
 * Holds the state of a ranking screen with two tabs, movies by period and users, and turns
 * provider values into rows and view names. Opening or switching leads to followMovies() or
 * followUsers(), whose listeners store the latest value in Held and emit a change signal; the
 * getters then compute their answer from that stored value on each call. The row getters first ask
 * moviesView() or usersView() and read the value only when the answer is "list". Selecting a tab
 * before open() is allowed, because open() follows the users itself if that tab is already chosen.
 */
#include "features/ranking/ranking_screen.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "data/format.h"
#include "data/repositories/catalog_providers.h"
#include "services/shop/leaderboard.h"
#include "ui/tv/tv_two_columns.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

namespace {

// The order is shared by periodLabels() and selectPeriod(): index 1 is the week in both, so
// reordering here moves labels and choices together.
constexpr RankingRange rankingPeriods[] = {RankingRange::day, RankingRange::week, RankingRange::month};

QString rankingPeriodWords(RankingRange period) {
    switch (period) {
    case RankingRange::day: return QStringLiteral("hôm nay");
    case RankingRange::month: return QStringLiteral("tháng này");
    // The week leaves the switch and shares the final return, which also serves a value outside
    // the enum.
    case RankingRange::week: break;
    }
    return QStringLiteral("tuần này");
}

QString rankTrendName(RankTrend trend) {
    switch (trend) {
    case RankTrend::up: return QStringLiteral("up");
    case RankTrend::down: return QStringLiteral("down");
    case RankTrend::same: return QStringLiteral("same");
    case RankTrend::isNew: return QStringLiteral("new");
    case RankTrend::unknown: break;
    }
    return QStringLiteral("unknown");
}

QString rankedTitleView(const RankedMovie& ranked) {
    return ranked.movie.title;
}

QVariantMap rankedMovieRow(const RankedMovie& ranked, RankingRange period) {
    return {
        {QStringLiteral("alias"), ranked.movie.alias},
        {QStringLiteral("key"), QStringLiteral("tv-rank-") + rankingRangeServiceValue(period) + QLatin1Char('-')
                                    + QString::number(ranked.rank) + QLatin1Char('-') + ranked.movie.id},
        {QStringLiteral("title"), rankedTitleView(ranked)},
        {QStringLiteral("image"), ranked.movie.poster},
        {QStringLiteral("meta"), rankingMeta(ranked, period)},
        {QStringLiteral("rankText"), QString::number(ranked.rank)},
        {QStringLiteral("gold"), ranked.rank >= 1 && ranked.rank <= 3},
        {QStringLiteral("trend"), rankTrendName(rankTrend(ranked))},
        {QStringLiteral("badge"), rankChangeBadgeText(ranked)},
        {QStringLiteral("label"), QStringLiteral("Hạng ") + QString::number(ranked.rank) + rankTrendSemantics(ranked)
                                      + QStringLiteral(", ") + rankedTitleView(ranked)},
    };
}

// The error is asked first, then missing data, so the caller's empty flag matters only once there
// is data to show. Callers may therefore pass false while nothing has loaded.
template <typename T>
QString rankingViewName(const AsyncValue<T>& value, bool empty) {
    if (value.showsError())
        return QStringLiteral("error");
    if (!value.showsData())
        return QStringLiteral("loading");
    return empty ? QStringLiteral("empty") : QStringLiteral("list");
}

}  // namespace

// The new flag wins over any rank change. A missing change is unknown, which differs from a change
// of 0, meaning the same rank. A positive change means up, and rankTrendSemantics() and
// rankChangeBadgeText() dereference rankChange only for up and down, where this order proves it
// set.
RankTrend rankTrend(const RankedMovie& ranked) {
    if (ranked.isNew)
        return RankTrend::isNew;
    if (!ranked.rankChange)
        return RankTrend::unknown;
    if (*ranked.rankChange > 0)
        return RankTrend::up;
    return *ranked.rankChange < 0 ? RankTrend::down : RankTrend::same;
}

QString rankingMeta(const RankedMovie& ranked, RankingRange period) {
    const QString views = formatViews(ranked.viewCount) + QStringLiteral(" lượt xem ") + rankingPeriodWords(period);
    // Trimming makes a country of spaces count as empty, so no separator is left hanging before
    // the views.
    const QString country = ranked.movie.country.trimmed();
    return country.isEmpty() ? views : country + QStringLiteral(" · ") + views;
}

QString rankTrendSemantics(const RankedMovie& ranked) {
    switch (rankTrend(ranked)) {
    case RankTrend::unknown: return {};
    case RankTrend::isNew: return QStringLiteral(", mới lên bảng");
    case RankTrend::same: return QStringLiteral(", giữ nguyên hạng");
    case RankTrend::up: return QStringLiteral(", tăng ") + QString::number(*ranked.rankChange) + QStringLiteral(" hạng");
    case RankTrend::down:
        // The word already says the direction, so the sign is turned: a change of -2 is read as 2.
        return QStringLiteral(", giảm ") + QString::number(-*ranked.rankChange) + QStringLiteral(" hạng");
    }
    return {};
}

QString rankChangeBadgeText(const RankedMovie& ranked) {
    switch (rankTrend(ranked)) {
    case RankTrend::unknown: return {};
    case RankTrend::isNew: return QStringLiteral("MỚI");
    case RankTrend::same: return QStringLiteral("–");
    case RankTrend::up: return u'+' + QString::number(*ranked.rankChange);
    // The number carries its own minus, so -2 shows as "-2"; only a rise needs its sign added.
    case RankTrend::down: return QString::number(*ranked.rankChange);
    }
    return {};
}

// The movies and users values are unset until a listener has delivered one, which the view getters
// report as "loading". The subscriptions' callbacks capture the owning state, so they must not
// outlive it.
struct RankingScreenState::Held {
    ProviderContainer* container = nullptr;
    // A QPointer turns null when the router is destroyed, so navigation checks it at each use.
    QPointer<Router> router;
    ProviderSubscription moviesSub;
    ProviderSubscription usersSub;
    std::optional<AsyncValue<Ranking>> movies;
    std::optional<AsyncValue<Leaderboard>> users;
    QString siteBase;
};

RankingScreenState::RankingScreenState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here, where Held is complete, because unique_ptr needs the full type to delete it.
RankingScreenState::~RankingScreenState() = default;

void RankingScreenState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void RankingScreenState::open(ProviderContainer& container, Router* router) {
    // Only the first open counts; a later call neither swaps the container nor subscribes again.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    followMovies();
    if (m_usersTab)
        followUsers();
}

void RankingScreenState::selectTab(bool users) {
    if (users == m_usersTab)
        return;
    m_usersTab = users;
    emit tabChanged();
    // The leaderboard is asked for the first time it is shown, then followed.
    if (users && !m_held->usersSub.active())
        followUsers();
}

void RankingScreenState::selectPeriod(int index) {
    // Choosing the current period again also stops here, so it does not drop the loaded list and
    // subscribe anew.
    if (index < 0 || index >= int(std::size(rankingPeriods)) || rankingPeriods[index] == m_period)
        return;
    m_period = rankingPeriods[index];
    emit periodChanged();
    followMovies();
}

void RankingScreenState::retryMovies() {
    // Only the selected period is invalidated; the other periods' rankings are left alone.
    if (m_held->container)
        m_held->container->invalidate(rankingProvider(m_period));
}

void RankingScreenState::retryUsers() {
    if (m_held->container)
        m_held->container->invalidate(leaderboardProvider);
}

void RankingScreenState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

void RankingScreenState::back() {
    if (!m_held->router)
        return;
    // With nothing to pop, as when this screen is the first one, back leads to the root route
    // instead.
    if (m_held->router->canPop())
        m_held->router->pop();
    else
        m_held->router->go(QStringLiteral("/"));
}

void RankingScreenState::followMovies() {
    Held& held = *m_held;
    // The old subscription goes before the new one is made, so a late value of the former period
    // cannot overwrite the new one. Clearing the value too makes the view "loading" rather than
    // showing old rows under the new period.
    held.moviesSub.reset();
    held.movies.reset();
    if (!held.container)
        return;
    held.moviesSub = held.container->listen(
        rankingProvider(m_period),
        [this](const AsyncValue<Ranking>& value) {
            m_held->movies = value;
            emit moviesChanged();
        },
        true);
}

void RankingScreenState::followUsers() {
    Held& held = *m_held;
    if (!held.container)
        return;
    // Read before listening, so the base is in place when a delivered value leads userRows() to
    // build its rows.
    held.siteBase = held.container->read(apiBaseResolverProvider)();
    held.usersSub = held.container->listen(
        leaderboardProvider,
        [this](const AsyncValue<Leaderboard>& value) {
            m_held->users = value;
            emit usersChanged();
        },
        true);
}

QStringList RankingScreenState::periodLabels() const {
    QStringList labels;
    for (RankingRange period : rankingPeriods)
        labels << rankingRangeLabel(period);
    return labels;
}

QString RankingScreenState::moviesView() const {
    if (!m_held->movies)
        return QStringLiteral("loading");
    const AsyncValue<Ranking>& value = *m_held->movies;
    // hasValue() guards value(), which is evaluated before rankingViewName() looks at the error or
    // loading state.
    return rankingViewName(value, value.hasValue() && value.value().items.isEmpty());
}

QVariantList RankingScreenState::topCards() const {
    QVariantList cards;
    if (moviesView() != QStringLiteral("list"))
        return cards;
    for (const RankedMovie& ranked : m_held->movies->value().items) {
        // The split with otherRows() goes by rank, not position, so each movie lands in exactly
        // one of the two: two movies at rank 3 are both cards, while rank 0 goes to the other
        // rows.
        if (ranked.rank >= 1 && ranked.rank <= 3)
            cards.append(rankedMovieRow(ranked, m_period));
    }
    return cards;
}

QVariantList RankingScreenState::otherRows() const {
    QVariantList rows;
    if (moviesView() != QStringLiteral("list"))
        return rows;
    for (const RankedMovie& ranked : m_held->movies->value().items) {
        if (ranked.rank < 1 || ranked.rank > 3)
            rows.append(rankedMovieRow(ranked, m_period));
    }
    return rows;
}

QVariantList RankingScreenState::tvLines(int rowCount, bool header) const {
    QVariantList lines;
    for (const TvTwoColumnLine& line : twoColumns(rowCount, header)) {
        lines.append(QVariantMap{{QStringLiteral("header"), line.header},
                                 {QStringLiteral("left"), line.left},
                                 {QStringLiteral("right"), line.right.value_or(-1)}});
    }
    return lines;
}

QVariantList RankingScreenState::movieRows() const {
    QVariantList rows;
    if (moviesView() != QStringLiteral("list"))
        return rows;
    for (const RankedMovie& ranked : m_held->movies->value().items)
        rows.append(rankedMovieRow(ranked, m_period));
    return rows;
}

QString RankingScreenState::moviesErrorTitle() const {
    // Before any value has arrived there is no error to point at, so a null pointer is passed
    // along with the fallback title.
    return rankingErrorBlock(m_held->movies ? m_held->movies->errorPtr() : nullptr,
                             QStringLiteral("Không tải được bảng xếp hạng"))
        .title;
}

QString RankingScreenState::moviesErrorMessage() const {
    return rankingErrorBlock(m_held->movies ? m_held->movies->errorPtr() : nullptr, {}).message;
}

bool RankingScreenState::moviesErrorNetwork() const {
    return rankingErrorBlock(m_held->movies ? m_held->movies->errorPtr() : nullptr, {}).network;
}

QString RankingScreenState::usersView() const {
    if (!m_held->users)
        return QStringLiteral("loading");
    const AsyncValue<Leaderboard>& value = *m_held->users;
    // Emptiness is judged on the displayed rows, not the items: a board with no items but with the
    // user's own entry still shows a list of one.
    return rankingViewName(value, value.hasValue() && leaderboardDisplayRows(value.value()).isEmpty());
}

QVariantList RankingScreenState::userRows() const {
    QVariantList rows;
    if (usersView() != QStringLiteral("list"))
        return rows;
    for (const LeaderboardEntry& entry : leaderboardDisplayRows(m_held->users->value()))
        rows.append(leaderboardRow(entry, m_held->siteBase));
    return rows;
}

QString RankingScreenState::usersErrorTitle() const {
    return rankingErrorBlock(m_held->users ? m_held->users->errorPtr() : nullptr,
                             QStringLiteral("Không tải được Top Cường Giả"))
        .title;
}

QString RankingScreenState::usersErrorMessage() const {
    return rankingErrorBlock(m_held->users ? m_held->users->errorPtr() : nullptr, {}).message;
}

bool RankingScreenState::usersErrorNetwork() const {
    return rankingErrorBlock(m_held->users ? m_held->users->errorPtr() : nullptr, {}).network;
}

}  // namespace kx

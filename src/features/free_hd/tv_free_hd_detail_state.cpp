/*
 * Follows one title's detail answer and works out from it what the TV page shows. open()
 * subscribes once for the slug set before it; each answer is stored in m_detail and announced with
 * changed(). The getters form a chain evaluated at every read: bodyView() gates detail(), which
 * feeds the servers, then the episode list, then its ranges and the visible cells. Picks are
 * stored as plain indexes and fitted to the data only when read, so a new answer needs no repair
 * of them.
 */
#include "features/free_hd/tv_free_hd_detail_state.h"

#include "services/free_hd/free_hd_providers.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <algorithm>

namespace kx {

QString tvEpisodeCountText(qint64 count, std::optional<qint64> total) {
    if (!total)
        return QStringLiteral("%1 tập").arg(count);
    return QStringLiteral("%1/%2 tập").arg(count).arg(*total);
}

TvFreeHdDetailState::TvFreeHdDetailState(QObject* parent) : ScreenViewState(parent) {}
TvFreeHdDetailState::~TvFreeHdDetailState() = default;

// The slug is fixed once open() has run, since the subscription belongs to that slug; a later
// change is ignored without a signal.
void TvFreeHdDetailState::setSlug(const QString& slug) {
    if (m_container || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

void TvFreeHdDetailState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Only the first call counts. The container is kept as a bare pointer, so it must outlive this
// object's use of it, while the router is a QPointer and is tested before each push.
void TvFreeHdDetailState::open(ProviderContainer& container, Router* router) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_detailSub = container.listen(
        freeHdDetailProvider(m_slug),
        [this](const AsyncValue<FreeHdDetail>& value) {
            m_detail = value;
            emit changed();
        },
        true);
}

QString TvFreeHdDetailState::bodyView() const {
    // While a reload runs, what was shown before stays: the error, else the content.
    if (!m_detail || (m_detail->isLoading() && !m_detail->isRefreshing()))
        return QStringLiteral("skeleton");
    // The error is tested before the content, so a value held beside an error is not shown.
    if (m_detail->hasError())
        return QStringLiteral("error");
    return QStringLiteral("content");
}

TvErrorTexts TvFreeHdDetailState::errorTexts() const {
    // Without an error a null exception pointer is passed on.
    return tvErrorState(m_detail && m_detail->hasError() ? m_detail->errorPtr() : std::exception_ptr());
}

// The gate for everything drawn from the title: outside the content view it gives nothing, so the
// lists below come out empty and the texts blank. Testing bodyView() first also guarantees that
// m_detail is set before it is dereferenced.
std::optional<FreeHdDetail> TvFreeHdDetailState::detail() const {
    if (bodyView() == QLatin1String("content") && m_detail->hasValue())
        return m_detail->value();
    return std::nullopt;
}

QVariantMap TvFreeHdDetailState::title() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    return {
        {QStringLiteral("name"), d->card.name},
        {QStringLiteral("backdrop"), d->card.poster.value_or(d->card.thumb.value_or(QString()))},
        {QStringLiteral("meta"), tvDetailMeta(*d)},
        {QStringLiteral("genres"), d->genres},
        {QStringLiteral("description"), d->description},
    };
}

QList<FreeHdServer> TvFreeHdDetailState::serversWithEpisodes() const {
    QList<FreeHdServer> servers;
    if (const std::optional<FreeHdDetail> d = detail()) {
        for (const FreeHdServer& server : d->servers) {
            if (!server.episodes.isEmpty())
                servers.push_back(server);
        }
    }
    return servers;
}

// The index counts within serversWithEpisodes(), not within the title's full server list. The
// stored pick is left alone: pick 3 with two servers left gives 1, and gives 3 again once four are
// back. The empty case returns first because std::clamp needs a lower bound no greater than the
// upper one.
std::optional<int> TvFreeHdDetailState::serverInForce() const {
    const qsizetype count = serversWithEpisodes().size();
    if (count == 0)
        return std::nullopt;
    return std::clamp(m_serverIndex, 0, int(count - 1));
}

// The title's own episode list is used only when no server has episodes; otherwise the server in
// force decides.
QList<FreeHdEpisode> TvFreeHdDetailState::episodeList() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    if (const std::optional<int> server = serverInForce())
        return serversWithEpisodes().at(*server).episodes;
    return d->episodes;
}

QList<TvEpRange> TvFreeHdDetailState::ranges() const {
    return tvEpisodeRanges(episodeList());
}

// Without a pick the last range is in force, so with five ranges the result is 4, and it moves on
// as the list grows. A picked index stays put and is only limited to the ranges that exist.
std::optional<int> TvFreeHdDetailState::rangeInForce() const {
    const qsizetype count = ranges().size();
    if (count == 0)
        return std::nullopt;
    return std::clamp(m_rangeIndex.value_or(int(count - 1)), 0, int(count - 1));
}

QString TvFreeHdDetailState::playLabel() const {
    const QList<FreeHdEpisode> list = episodeList();
    if (list.isEmpty())
        return {};
    // The last entry of the list counts as the newest; watchLatest() plays the same one, so label
    // and action must keep using the same end.
    return QStringLiteral("Xem tập mới nhất · ") + tvEpisodeLabel(list.last().name);
}

bool TvFreeHdDetailState::has4k() const {
    const std::optional<FreeHdDetail> d = detail();
    return d && d->app4k;
}

QString TvFreeHdDetailState::countText() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    return tvEpisodeCountText(episodeList().size(), d->card.totalEpisodes);
}

QVariantList TvFreeHdDetailState::serverChips() const {
    const QList<FreeHdServer> servers = serversWithEpisodes();
    if (servers.size() < 2)
        return {};
    const int inForce = serverInForce().value_or(-1);
    QVariantList chips;
    for (int i = 0; i < servers.size(); ++i)
        chips.push_back(QVariantMap{{QStringLiteral("label"), servers.at(i).name}, {QStringLiteral("selected"), i == inForce}});
    return chips;
}

QVariantList TvFreeHdDetailState::rangeChips() const {
    const QList<TvEpRange> all = ranges();
    if (all.size() < 2)
        return {};
    const int inForce = rangeInForce().value_or(-1);
    QVariantList chips;
    for (int i = 0; i < all.size(); ++i)
        chips.push_back(QVariantMap{{QStringLiteral("label"), all.at(i).label}, {QStringLiteral("selected"), i == inForce}});
    return chips;
}

QVariantList TvFreeHdDetailState::cells() const {
    const QList<FreeHdEpisode> list = episodeList();
    const std::optional<int> range = rangeInForce();
    if (!range)
        return {};
    // The index is valid here because rangeInForce() has just fitted it to the same ranges.
    const TvEpRange shown = ranges().at(*range);
    QVariantList cells;
    // The range runs from start up to but not including end; the second test stops at the list's
    // end should a range reach past it.
    for (int i = shown.start; i < shown.end && i < list.size(); ++i) {
        const FreeHdEpisode& episode = list.at(i);
        cells.push_back(QVariantMap{{QStringLiteral("key"), episode.key},
                                    {QStringLiteral("name"), episode.name},
                                    {QStringLiteral("spoken"), tvEpisodeLabel(episode.name)},
                                    {QStringLiteral("latest"), i == list.size() - 1}});
    }
    return cells;
}

// Episodes win over a failure: episodesError counts only when neither a server nor the title
// itself supplies any.
QString TvFreeHdDetailState::episodesView() const {
    if (!episodeList().isEmpty())
        return QStringLiteral("grid");
    const std::optional<FreeHdDetail> d = detail();
    return d && d->episodesError ? QStringLiteral("error") : QStringLiteral("empty");
}

// The range pick is dropped because it indexed the previous server's list; the new server
// therefore starts at its last range.
void TvFreeHdDetailState::pickServer(int index) {
    m_serverIndex = index;
    m_rangeIndex.reset();
    emit changed();
}

void TvFreeHdDetailState::pickRange(int index) {
    m_rangeIndex = index;
    emit changed();
}

// Nothing is changed here directly; the new answer comes in through the listener set up by open().
void TvFreeHdDetailState::retry() {
    if (m_container)
        m_container->invalidate(freeHdDetailProvider(m_slug));
}

void TvFreeHdDetailState::watch(const QString& key) {
    // The TV location never names a server: the watch view chooses it.
    if (m_router)
        m_router->push(tvWatchPath(Routes::freeHdWatch(m_slug), key));
}

void TvFreeHdDetailState::watchLatest() {
    const QList<FreeHdEpisode> list = episodeList();
    if (!list.isEmpty())
        watch(list.last().key);
}

void TvFreeHdDetailState::open4k() {
    const std::optional<FreeHdDetail> d = detail();
    if (m_router && d && d->app4k)
        m_router->push(Routes::movie(d->app4k->alias));
}

}  // namespace kx

#include "features/free_hd/free_hd_detail_state.h"

#include "services/free_hd/free_hd_providers.h"
#include "ui/nav/free_hd_back.h"
#include "services/free_hd/free_hd_enabled.h"
#include "features/free_hd/free_hd_episode_block.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <algorithm>

namespace kx {

FreeHdDetailState::FreeHdDetailState(QObject* parent) : ScreenViewState(parent) {}
FreeHdDetailState::~FreeHdDetailState() = default;

void FreeHdDetailState::setSlug(const QString& slug) {
    if (m_container || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

void FreeHdDetailState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void FreeHdDetailState::open(ProviderContainer& container, Router* router) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_enabledSub = container.listen(
        freeHdEnabledProvider,
        [this](const bool& enabled) {
            m_enabled = enabled;
            emit changed();
        },
        true);
    m_detailSub = container.listen(
        freeHdDetailProvider(m_slug),
        [this](const AsyncValue<FreeHdDetail>& value) {
            m_detail = value;
            if (!value.isLoading())
                m_retrying = false;
            emit changed();
        },
        true);
}

std::optional<FreeHdDetail> FreeHdDetailState::detail() const {
    if (m_detail && m_detail->showsData())
        return m_detail->value();
    return std::nullopt;
}

QString FreeHdDetailState::bodyView() const {
    if (!m_enabled)
        return QStringLiteral("hidden");
    if (!m_detail || (m_detail->isLoading() && (m_retrying || !m_detail->hasValue())))
        return QStringLiteral("skeleton");
    if (m_detail->showsError())
        return QStringLiteral("error");
    if (!m_detail->hasValue())
        return QStringLiteral("skeleton");
    return QStringLiteral("title");
}

FreeHdErrorTexts FreeHdDetailState::errorTexts() const {
    return freeHdErrorView(m_detail && m_detail->showsError() ? m_detail->errorPtr() : std::exception_ptr());
}

QVariantMap FreeHdDetailState::title() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    const FreeHdCard& card = d->card;
    return {
        {QStringLiteral("name"), card.name},
        {QStringLiteral("originName"), card.originName},
        {QStringLiteral("thumb"), card.thumb.value_or(QString())},
        {QStringLiteral("backdrop"), card.poster.value_or(card.thumb.value_or(QString()))},
        {QStringLiteral("description"), d->description.trimmed()},
        {QStringLiteral("facts"), detailFacts(*d)},
        {QStringLiteral("genres"), d->genres},
    };
}

QString FreeHdDetailState::playLabel() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->episodes.isEmpty())
        return {};
    return QStringLiteral("Xem tập mới nhất · ") + episodeLabel(d->episodes.last());
}

QString FreeHdDetailState::fromLabel() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->episodes.size() < 2)
        return {};
    const FreeHdEpisode& first = d->episodes.first();
    if (first.name == QStringLiteral("1"))
        return QStringLiteral("Xem từ tập 1");
    return QStringLiteral("Xem từ ") + episodeLabel(first).toLower();
}

bool FreeHdDetailState::has4k() const {
    const std::optional<FreeHdDetail> d = detail();
    return d && d->app4k.has_value();
}

QString FreeHdDetailState::countText() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    return episodeCountText(d->episodes.size(), d->card.totalEpisodes);
}

std::optional<QString> FreeHdDetailState::serverInForce() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->servers.isEmpty())
        return std::nullopt;
    if (m_server) {
        for (const FreeHdServer& server : d->servers) {
            if (server.name == *m_server)
                return m_server;
        }
    }
    return d->servers.first().name;
}

QList<FreeHdEpisode> FreeHdDetailState::episodeList() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    return episodesForServer(*d, serverInForce());
}

QList<FreeHdRange> FreeHdDetailState::ranges() const {
    return episodeRanges(episodeList());
}

std::optional<QString> FreeHdDetailState::latestKey() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->episodes.isEmpty())
        return std::nullopt;
    return d->episodes.last().key;
}

int FreeHdDetailState::rangeInForce() const {
    return freeHdRangeInForce(ranges(), episodeList(), m_rangeIndex, latestKey());
}

QVariantList FreeHdDetailState::serverPills() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->servers.size() < 2)
        return {};
    const std::optional<QString> inForce = serverInForce();
    QVariantList pills;
    for (const FreeHdServer& server : d->servers)
        pills.push_back(QVariantMap{{QStringLiteral("label"), server.name},
                                    {QStringLiteral("selected"), server.name == inForce}});
    return pills;
}

QVariantList FreeHdDetailState::rangePills() const {
    return freeHdRangePills(ranges(), rangeInForce());
}

QVariantList FreeHdDetailState::cells() const {
    const QList<FreeHdRange> all = ranges();
    if (all.isEmpty())
        return {};
    return freeHdEpisodeCells(episodeList(), all[rangeInForce()], latestKey());
}

QString FreeHdDetailState::episodesView() const {
    const std::optional<FreeHdDetail> d = detail();
    if (d && d->episodesError)
        return QStringLiteral("error");
    return episodeList().isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

void FreeHdDetailState::pickServer(const QString& name) {
    m_server = name;
    m_rangeIndex.reset();
    emit changed();
}

void FreeHdDetailState::pickRange(int index) {
    m_rangeIndex = index;
    emit changed();
}

void FreeHdDetailState::toggleDescription() {
    m_descExpanded = !m_descExpanded;
    emit changed();
}

void FreeHdDetailState::retry() {
    if (!m_container)
        return;
    m_retrying = true;
    emit changed();
    m_container->invalidate(freeHdDetailProvider(m_slug));
}

void FreeHdDetailState::watch(const QString& key) {
    // The user's own pick only: without one the watch page chooses the source.
    if (m_router)
        m_router->push(freeHdWatchPath(m_slug, key, m_server));
}

void FreeHdDetailState::watchLatest() {
    if (const std::optional<QString> key = latestKey())
        watch(*key);
}

void FreeHdDetailState::watchFirst() {
    const std::optional<FreeHdDetail> d = detail();
    if (d && !d->episodes.isEmpty())
        watch(d->episodes.first().key);
}

void FreeHdDetailState::open4k() {
    const std::optional<FreeHdDetail> d = detail();
    if (m_router && d && d->app4k)
        m_router->push(Routes::movie(d->app4k->alias));
}

void FreeHdDetailState::back() {
    freeHdBack(m_container, QStringLiteral("/hoat-hinh"));
}

}  // namespace kx

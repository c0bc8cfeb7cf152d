/*
 * Turns five provider feeds into the TV home page's body, hero, two row models and donation card.
 * attach() subscribes to them; each listener stores its value in m_sources and then rebuilds or
 * announces what depends on it. The home lists lead: their listener goes through homeArrived(),
 * which picks the hero, refills the rows and decides whether to follow the network, while rows and
 * donation stay hidden until those lists exist. The getters compute from m_sources, m_heroInfo and
 * the models on each read, so a change to these must be followed by the matching signal. Before
 * attach() the body reads as the skeleton.
 */
#include "features/home/tv_home_view_state.h"

#include "core/offline/network_kind.h"
#include "data/repositories/catalog_providers.h"
#include "services/donate/donate_providers.h"
#include "services/donate/donate_rules.h"
#include "features/home/home_hero.h"
#include "features/home/home_providers.h"
#include "features/home/home_section_rules.h"
#include "features/home/tv_home_row_model.h"
#include "features/home/tv_home_rules.h"
#include "features/home/watch_hero_info.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

namespace kx {

// The latest value of every provider the page watches, with the subscriptions that feed them.
struct TvHomeSources {
    AsyncValue<Cached<HomeData>> home = AsyncValue<Cached<HomeData>>::loading();
    bool signedOut = false;
    AsyncValue<QList<HistoryItem>> continueRow = AsyncValue<QList<HistoryItem>>::loading();
    AsyncValue<QList<HomeFreeHdCard>> freeHd = AsyncValue<QList<HomeFreeHdCard>>::loading();
    AsyncValue<DonateProgress> donate = AsyncValue<DonateProgress>::loading();
    std::optional<MovieCard> hero;
    std::vector<ProviderSubscription> subscriptions;
};

namespace {

// A row's items: none while the first load runs or after a failure.
template <typename T>
QList<T> tvHomeItemsOf(const AsyncValue<QList<T>>& value) {
    // The error test comes first, so a failed source gives no items even if it still holds some.
    return value.showsError() ? QList<T>() : value.valueOr({});
}

}  // namespace

TvHomeViewState::TvHomeViewState(QObject* parent)
    : ScreenViewState(parent),
      m_topRows(std::make_unique<TvHomeRowModel>()),
      m_laterRows(std::make_unique<TvHomeRowModel>()) {
    // The view is not known at construction, so attaching waits for viewChanged; attachToView()
    // ignores a change that leaves no view.
    connect(this, &ScreenViewState::viewChanged, this, &TvHomeViewState::attachToView);
}

TvHomeViewState::~TvHomeViewState() {
    // The subscriptions go first: nothing may call back into a half-destroyed state.
    m_sources.reset();
    // Destroying the sender also ends its connection, whose handler uses m_container.
    m_networkChanges.reset();
}

void TvHomeViewState::attachToView() {
    // The first container wins: once attach() has run, by hand or from here, later view changes do
    // nothing.
    if (m_container || !view())
        return;
    if (ProviderContainer* container = screen().container())
        attach(*container);
}

void TvHomeViewState::attach(ProviderContainer& container) {
    if (m_container)
        return;
    m_container = &container;
    // Created before the first listen(), because the callbacks write through m_sources without a
    // null test.
    m_sources = std::make_unique<TvHomeSources>();
    auto& subs = m_sources->subscriptions;

    // A source that cannot be built leaves its part empty; the page still shows.
    const auto watch = [&subs](const auto& subscribe) {
        // Each subscription has its own try, so one that throws does not stop the rest. Its field
        // keeps the starting value: freeHd stays loading, which tvHomeItemsOf() turns into no
        // items, and home stays loading, which body() shows as the skeleton.
        try {
            subs.push_back(subscribe());
        } catch (...) {
        }
    };
    watch([&] {
        return container.listen(
            homeProvider,
            [this](const AsyncValue<Cached<HomeData>>& value) {
                m_sources->home = value;
                // Runs for every state of the home lists, loading and failure included, not just
                // for new data.
                homeArrived();
            },
            true);
    });
    watch([&] {
        return container.listen(
            tvHomeSignedOutProvider,
            [this](bool value) {
                m_sources->signedOut = value;
                rebuildRows();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeContinueProvider,
            [this](const AsyncValue<QList<HistoryItem>>& value) {
                m_sources->continueRow = value;
                rebuildRows();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeFreeHdProvider,
            [this](const AsyncValue<QList<HomeFreeHdCard>>& value) {
                m_sources->freeHd = value;
                rebuildRows();
            },
            true);
    });
    watch([&] {
        return container.listen(
            donateProgressProvider,
            [this](const AsyncValue<DonateProgress>& value) {
                m_sources->donate = value;
                // The donation card is not one of the rows, so they are not rebuilt here.
                emit donateChanged();
            },
            true);
    });
}

// Brings everything derived from the home lists up to date. The hero and the rows are set before
// bodyChanged, so a view that switches to the content body on that signal finds them ready.
void TvHomeViewState::homeArrived() {
    std::optional<MovieCard> hero;
    if (m_sources->home.hasValue())
        hero = pickHeroMovie(m_sources->home.value().data.hot, m_sources->home.value().data.latest);
    // Comparing the cards keeps the current WatchHeroInfo, and the detail it has loaded, through a
    // reload that picks the same hero. Only another card, or none, replaces it.
    if (hero != m_sources->hero) {
        m_sources->hero = hero;
        m_heroInfo.reset();
        if (hero && m_container) {
            m_heroInfo = std::make_unique<WatchHeroInfo>(*m_container, *hero);
            // Connected after construction, so a change emitted inside the constructor is not
            // heard here; the heroChanged below covers it.
            connect(m_heroInfo.get(), &WatchHeroInfo::changed, this, &TvHomeViewState::heroChanged);
        }
        emit heroChanged();
    }
    rebuildRows();
    // donateShown() also depends on the home lists, so their arrival can reveal a donation that
    // came earlier.
    emit donateChanged();
    emit bodyChanged();
    followNetwork();
}

void TvHomeViewState::rebuildRows() {
    if (!m_sources)
        return;
    // No rows (not even the invitation) before the home lists are there: the first
    // focus must wait for the hero.
    QList<TvHomeRowSpec> rows;
    if (m_sources->home.hasValue())
        rows = tvHomeRows(m_sources->home.value().data, tvHomeItemsOf(m_sources->continueRow),
                          tvHomeItemsOf(m_sources->freeHd), m_sources->signedOut);
    // Read before setRows(), since hasFirstRow() asks the model itself. With three specs, the
    // first goes to the top model and the other two to the later one; with one, the later model is
    // emptied. rowsChanged then tells only of the top row appearing or going away, not of new
    // content within it.
    const bool hadFirst = hasFirstRow();
    m_topRows->setRows(rows.mid(0, 1), 1);
    m_laterRows->setRows(rows.size() > 1 ? rows.mid(1) : QList<TvHomeRowSpec>(), 2);
    if (hadFirst != hasFirstRow())
        emit rowsChanged();
}

// Starts or stops the network watch so that it runs exactly while cached content is on screen. It
// is called on each home state and does nothing when the watch already matches.
void TvHomeViewState::followNetwork() {
    const bool wanted = body() == QStringLiteral("content") && fromCache();
    if (wanted == watchingNetwork())
        return;
    if (!wanted) {
        m_networkChanges->cancel();
        m_networkChanges.reset();
        emit watchingNetworkChanged();
        return;
    }
    try {
        std::shared_ptr<NetworkKindProvider> source = m_container->read(networkKindProvider);
        // Leaving without a source keeps watchingNetwork() false, so the next home state tries
        // again.
        if (!source)
            return;
        m_networkChanges = source->changes();
    } catch (...) {
        // Without the network's changes the band only stays until the next reload.
        return;
    }
    if (!m_networkChanges)
        return;
    // Any connection reloads the home lists. If the answer is fresh, fromCache() turns false and
    // followNetwork() drops the watch; if it comes from the cache again, the watch goes on.
    connect(m_networkChanges.get(), &NetworkKindChanges::changed, this, [this](NetworkKind kind) {
        if (kind != NetworkKind::none && m_container)
            m_container->invalidate(homeProvider);
    });
    emit watchingNetworkChanged();
}

// ---------------------------------------------------------------- body

QString TvHomeViewState::body() const {
    if (!m_sources)
        return QStringLiteral("skeleton");
    const auto& home = m_sources->home;
    // A held value wins over loading and error, so a reload that fails while keeping its old lists
    // leaves them on the page.
    if (home.hasValue())
        return home.value().data.isEmpty() ? QStringLiteral("empty") : QStringLiteral("content");
    // An error that is being retried counts as loading and shows the skeleton instead of the error
    // page.
    if (home.hasError() && !home.isLoading())
        return QStringLiteral("error");
    return QStringLiteral("skeleton");
}

bool TvHomeViewState::fromCache() const {
    return m_sources && m_sources->home.hasValue() && m_sources->home.value().fromCache;
}

QString TvHomeViewState::errorTitle() const {
    return m_sources ? homeErrorTexts(m_sources->home.errorPtr()).title : QString();
}

QString TvHomeViewState::errorMessage() const {
    return m_sources ? homeErrorTexts(m_sources->home.errorPtr()).message : QString();
}

bool TvHomeViewState::errorNetwork() const {
    return m_sources && homeErrorTexts(m_sources->home.errorPtr()).network;
}

// ---------------------------------------------------------------- hero

bool TvHomeViewState::heroLoading() const {
    return m_heroInfo && m_heroInfo->loading();
}

QString TvHomeViewState::heroTitle() const {
    return m_heroInfo ? m_heroInfo->info().card.title : QString();
}

QString TvHomeViewState::heroImage() const {
    return m_heroInfo ? m_heroInfo->image() : QString();
}

QString TvHomeViewState::heroQualityTag() const {
    return m_heroInfo ? m_heroInfo->qualityTag() : QString();
}

QString TvHomeViewState::heroEpisodeTag() const {
    return m_heroInfo ? m_heroInfo->episodeTag() : QString();
}

QString TvHomeViewState::heroDescription() const {
    return m_heroInfo ? m_heroInfo->description() : QString();
}

QString TvHomeViewState::heroWatchLabel() const {
    return m_heroInfo ? tvHeroWatchLabel(m_heroInfo->info().episodeNumber) : QString();
}

// ---------------------------------------------------------------- rows

QObject* TvHomeViewState::topRows() const {
    return m_topRows.get();
}

QObject* TvHomeViewState::laterRows() const {
    return m_laterRows.get();
}

bool TvHomeViewState::hasFirstRow() const {
    return m_topRows->rowCount() > 0;
}

// ---------------------------------------------------------------- donation

bool TvHomeViewState::donateShown() const {
    // Not before the home lists either: the first focus belongs to the hero, which
    // comes with them.
    return m_sources && m_sources->home.hasValue() && m_sources->donate.hasValue();
}

QString TvHomeViewState::donateLine() const {
    // donateShown() guards value() here and in the two getters below: it is true only when both
    // the home lists and the donation have one.
    return donateShown() ? homeDonateLine(m_sources->donate.value()) : QString();
}

QString TvHomeViewState::donateAmountText() const {
    // The kx:: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return donateShown() ? kx::donateAmountText(m_sources->donate.value()) : QString();
}

double TvHomeViewState::donateFraction() const {
    return donateShown() ? kx::donateFraction(m_sources->donate.value()) : 0;
}

// ---------------------------------------------------------------- actions

void TvHomeViewState::retry() {
    // Nothing is changed here; the new state comes back through the home listener.
    if (m_container)
        m_container->invalidate(homeProvider);
}

void TvHomeViewState::push(const QString& location) {
    if (Router* router = screen().router())
        router->push(location);
}

void TvHomeViewState::openHeroWatch() {
    // Uses the hero's information as it stands at the press, which may be before the detail has
    // arrived.
    if (m_heroInfo)
        push(tvHeroWatchPath(m_heroInfo->info().card, m_heroInfo->info().detail));
}

void TvHomeViewState::openHeroDetail() {
    if (m_heroInfo)
        push(Routes::movie(m_heroInfo->info().card.alias));
}

}  // namespace kx

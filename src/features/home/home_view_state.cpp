/*
 * Feeds the home page's views from the providers. attach subscribes once to each source; a
 * callback stores the new value in HomeViewSources and emits the signal of the sections that use
 * it, and the getters compute their answer from those stored values when asked. The hero also has
 * a WatchHeroInfo, rebuilt when the picked card changes. Before attach the getters return a
 * skeleton, empty or false answer. Actions go back through the container or the router, and those
 * that finish later check that this object still exists.
 */
#include "features/home/home_view_state.h"
#include "data/format.h"

#include "core/layout/form_factor.h"
#include "core/realtime/unread_notifications.h"
#include "data/repositories/catalog_providers.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "services/session/session_controller.h"
#include "services/donate/donate_providers.h"
#include "services/donate/donate_rules.h"
#include "services/catalog/genres_logic.h"
#include "features/home/home_hero.h"
#include "features/home/home_providers.h"
#include "features/home/home_refresh_action.h"
#include "services/catalog/home_rules.h"
#include "features/home/home_section_rules.h"
#include "features/home/watch_hero_info.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace kx {

// The latest value of every provider the page watches, with the subscriptions that feed them.
struct HomeViewSources {
    // Starts as loading and not as empty, so body() answers "skeleton" until a first value
    // arrives.
    AsyncValue<Cached<HomeData>> home = AsyncValue<Cached<HomeData>>::loading();
    std::optional<SignedIn> signedIn;
    bool payments = false;
    bool shop = false;
    bool freeHdEnabled = false;
    AsyncValue<QList<HistoryItem>> continueRow = AsyncValue<QList<HistoryItem>>::loading();
    AsyncValue<QList<HomeFreeHdCard>> freeHd = AsyncValue<QList<HomeFreeHdCard>>::loading();
    AsyncValue<QSet<QString>> favorites = AsyncValue<QSet<QString>>::loading();
    AsyncValue<DonateProgress> donate = AsyncValue<DonateProgress>::loading();
    PagedState<Story> stories;
    AsyncValue<QList<StoryMark>> storyMarks = AsyncValue<QList<StoryMark>>::loading();
    int unread = 0;
    // The card picked from the last home value, kept so that homeArrived can tell whether the hero
    // changed.
    std::optional<MovieCard> hero;
    // The callbacks behind these capture the view state and write into the fields above.
    std::vector<ProviderSubscription> subscriptions;
};

namespace {

constexpr int homeViewStoryLimit = 10;
constexpr int homeViewSnackMs = 4000;

// Missing subtitles and badges become empty strings, so a card has the same keys whatever its
// data.
QVariantMap homeViewPosterCard(const MovieCard& card) {
    return {
        {QStringLiteral("key"), QStringLiteral("poster-") + card.alias},
        {QStringLiteral("alias"), card.alias},
        {QStringLiteral("title"), card.title},
        {QStringLiteral("image"), card.poster},
        {QStringLiteral("subtitle"), posterEpisodeSubtitle(card).value_or(QString())},
        {QStringLiteral("cornerLabel"), posterEpisodeBadge(card).value_or(QString())},
        {QStringLiteral("path"), Routes::movie(card.alias)},
    };
}

QVariantList homeViewPosterCards(const QList<MovieCard>& cards) {
    QVariantList list;
    list.reserve(cards.size());
    for (const MovieCard& card : cards)
        list.append(homeViewPosterCard(card));
    return list;
}

// The positions must match the order in countryTabs: 0 all, 1 China, 2 Japan. Other numbers show
// all countries.
HomeCountryTab homeViewTabAt(int index) {
    switch (index) {
    case 1: return HomeCountryTab::china;
    case 2: return HomeCountryTab::japan;
    default: return HomeCountryTab::all;
    }
}

}  // namespace

HomeViewState::HomeViewState(QObject* parent) : ScreenViewState(parent) {
    // The view can arrive after construction and change later, so attaching is tried on each
    // change until one succeeds.
    connect(this, &ScreenViewState::viewChanged, this, &HomeViewState::attachToView);
}

// Marks the object as gone for callbacks that outlive it, such as the mounted check given to
// refreshHome.
HomeViewState::~HomeViewState() {
    *m_alive = false;
}

void HomeViewState::attachToView() {
    // The first container found stays for this object's lifetime; later view changes do not attach
    // again.
    if (m_container || !view())
        return;
    if (ProviderContainer* container = screen().container())
        attach(*container);
}

void HomeViewState::attach(ProviderContainer& container) {
    if (m_container)
        return;
    // The container and the sources must be set before the first listen: the callbacks write
    // through m_sources, and homeArrived can build a hero from m_container.
    m_container = &container;
    m_sources = std::make_unique<HomeViewSources>();
    HomeViewSources& s = *m_sources;
    auto& subs = s.subscriptions;

    // A source that cannot be built leaves its section empty; the page still shows.
    const auto watch = [&subs](const auto& subscribe) {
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
                // Home values need more than a signal, because the hero and the country tab follow
                // from them.
                homeArrived();
            },
            true);
    });
    watch([&] {
        return container.listen(
            signedInProvider,
            [this](const std::optional<SignedIn>& value) {
                m_sources->signedIn = value;
                emit sessionChanged();
                // The continue row shows a sign-in prompt or cards depending on the session, so it
                // must update even when its own list has not changed.
                emit continueChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homePaymentsEnabledProvider,
            [this](bool value) {
                m_sources->payments = value;
                // The renewal line and the VIP promotion's subtitle depend on whether payments are
                // open.
                emit sessionChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeShopEnabledProvider,
            [this](bool value) {
                m_sources->shop = value;
                // The shop switch adds or removes an entry in shortcuts.
                emit sessionChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeFreeHdEnabledProvider,
            [this](bool value) {
                m_sources->freeHdEnabled = value;
                emit freeHdChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeContinueProvider,
            [this](const AsyncValue<QList<HistoryItem>>& value) {
                m_sources->continueRow = value;
                emit continueChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeFreeHdProvider,
            [this](const AsyncValue<QList<HomeFreeHdCard>>& value) {
                m_sources->freeHd = value;
                emit freeHdChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            homeFavoritesProvider,
            [this](const AsyncValue<QSet<QString>>& value) {
                m_sources->favorites = value;
                // The favourite ids matter here for the hero's mark, so a change is reported as a
                // hero change.
                emit heroChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            donateProgressProvider,
            [this](const AsyncValue<DonateProgress>& value) {
                m_sources->donate = value;
                emit donateChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            storyListProvider({QString(), QString()}),
            [this](const PagedState<Story>& value) {
                m_sources->stories = value;
                emit storiesChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            storyFavoritesProvider,
            [this](const AsyncValue<QList<StoryMark>>& value) {
                m_sources->storyMarks = value;
                // The marks decide the order of the story cards, so they share the stories'
                // signal.
                emit storiesChanged();
            },
            true);
    });
    watch([&] {
        return container.listen(
            unreadNotificationsProvider,
            [this](const AsyncValue<int>& value) {
                // A rebuilt stream (another user, a sign-out) still holds the last count.
                m_sources->unread = value.isLoading() ? 0 : value.valueOr(0);
                emit unreadChanged();
            },
            true);
    });
}

void HomeViewState::homeArrived() {
    // The country tab lives with the content: an error state in its place resets it.
    if (body() == QStringLiteral("error"))
        m_countryTab = 0;
    std::optional<MovieCard> hero;
    if (m_sources->home.hasValue())
        hero = pickHeroMovie(m_sources->home.value().data.hot, m_sources->home.value().data.latest);
    // The same card keeps its WatchHeroInfo, so a reload that picks the same hero does not throw
    // away a detail that has already loaded. A home value without a usable card clears the hero.
    if (hero != m_sources->hero) {
        m_sources->hero = hero;
        rebuildHero();
    }
    // Emitted even if body() gives the same word, since loading, fromCache and allEmpty can change
    // while the content stays.
    emit bodyChanged();
    emit listsChanged();
}

void HomeViewState::rebuildHero() {
    // The old object goes first, and its connection to heroChanged goes with it.
    m_heroInfo.reset();
    if (m_sources->hero && m_container) {
        m_heroInfo = std::make_unique<WatchHeroInfo>(*m_container, *m_sources->hero);
        connect(m_heroInfo.get(), &WatchHeroInfo::changed, this, &HomeViewState::heroChanged);
    }
    // Also emitted without a new hero, so the views drop the old one.
    emit heroChanged();
}

void HomeViewState::setDesktop(bool desktop) {
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    // The desktop and the other layout use different renewal texts.
    emit sessionChanged();
}

// ---------------------------------------------------------------- body

QString HomeViewState::body() const {
    if (!m_sources)
        return QStringLiteral("skeleton");
    const auto& home = m_sources->home;
    // A value wins over an error or a running load, so a reload that fails while keeping its value
    // leaves the content on screen.
    if (home.hasValue())
        return QStringLiteral("content");
    // An error that is being retried falls through to the skeleton, so the error state goes away
    // as soon as the new load starts.
    if (home.hasError() && !home.isLoading())
        return QStringLiteral("error");
    return QStringLiteral("skeleton");
}

bool HomeViewState::loading() const {
    // Before attach nothing has been asked for yet, which counts as loading.
    return !m_sources || m_sources->home.isLoading();
}

bool HomeViewState::fromCache() const {
    return m_sources && m_sources->home.hasValue() && m_sources->home.value().fromCache;
}

bool HomeViewState::allEmpty() const {
    // True only for a load that succeeded without content; a missing value is left to body().
    return m_sources && m_sources->home.hasValue() && m_sources->home.value().data.isEmpty();
}

QString HomeViewState::errorTitle() const {
    // Without an error this still gives the general title, so the error texts mean something only
    // while body() is "error".
    return m_sources ? homeErrorTexts(m_sources->home.errorPtr()).title : QString();
}

QString HomeViewState::errorMessage() const {
    return m_sources ? homeErrorTexts(m_sources->home.errorPtr()).message : QString();
}

bool HomeViewState::errorNetwork() const {
    return m_sources && homeErrorTexts(m_sources->home.errorPtr()).network;
}

int HomeViewState::unreadCount() const {
    return m_sources ? m_sources->unread : 0;
}

// ---------------------------------------------------------------- session sections

bool HomeViewState::signedIn() const {
    return m_sources && m_sources->signedIn.has_value();
}

bool HomeViewState::paymentsOpen() const {
    return m_sources && m_sources->payments;
}

bool HomeViewState::renewalDue() const {
    if (!m_sources || !m_sources->signedIn)
        return false;
    const SignedIn& session = *m_sources->signedIn;
    // An offline session shows no renewal reminder, even if its stored VIP state asks for the
    // banner.
    return !session.offline && session.vip.reminder.showBanner;
}

QString HomeViewState::renewalText() const {
    // renewalDue also proves that there is a signed-in session, which the access below relies on.
    if (!renewalDue())
        return QString();
    const VipStatus& vip = m_sources->signedIn->vip;
    return m_desktop ? renewalDesktopText(vip) : renewalDaysText(vip);
}

QString HomeViewState::renewalLine() const {
    // On the phone layout the call to renew is part of the line while payments are open; on
    // desktop the line stays plain.
    return paymentsOpen() && !m_desktop ? renewalText() + QStringLiteral(" · Gia hạn") : renewalText();
}

QString HomeViewState::renewalSpokenLabel() const {
    // The spoken form names the action on both layouts and joins it with a comma instead of the
    // visual dot.
    return paymentsOpen() ? renewalText() + QStringLiteral(", Gia hạn") : renewalText();
}

bool HomeViewState::showVipPromo() const {
    // The kx:: prefix is needed because this member hides the free function of the same name; the
    // donation getters below do the same.
    return m_sources && kx::showVipPromo(m_sources->signedIn);
}

QString HomeViewState::vipPromoTitle() const {
    return vipUpsellText(QStringLiteral("Lên VIP để xem và tải phim 4K"), QStringLiteral("Phim 4K dành cho tài khoản VIP"));
}

QString HomeViewState::vipPromoSubtitle() const {
    if (paymentsOpen())
        return QStringLiteral("Từ 22.000 đ/tháng · thanh toán QR");
    return vipUpsellText(QStringLiteral("Mua VIP trong app sắp mở"), QStringLiteral("Quản lý VIP trên web"));
}

QVariantList HomeViewState::shortcuts() const {
    QVariantList list;
    // Before attach the shop counts as off, so the list has its three fixed entries.
    for (const HomeShortcut& entry : homeShortcuts(m_sources && m_sources->shop))
        list.append(QVariantMap{{QStringLiteral("label"), entry.label},
                                {QStringLiteral("path"), entry.path},
                                {QStringLiteral("icon"), entry.icon}});
    return list;
}

// ---------------------------------------------------------------- lists

QVariantList HomeViewState::latestCards() const {
    return m_sources && m_sources->home.hasValue() ? homeViewPosterCards(m_sources->home.value().data.latest)
                                                   : QVariantList();
}

QVariantList HomeViewState::filteredLatestCards() const {
    if (!m_sources || !m_sources->home.hasValue())
        return {};
    // Filters the latest list by the chosen tab; latestCards returns the same list without the
    // filter.
    return homeViewPosterCards(filterByCountry(m_sources->home.value().data.latest, homeViewTabAt(m_countryTab)));
}

QVariantList HomeViewState::hotCards() const {
    return m_sources && m_sources->home.hasValue() ? homeViewPosterCards(m_sources->home.value().data.hot)
                                                   : QVariantList();
}

QVariantList HomeViewState::popularCards() const {
    return m_sources && m_sources->home.hasValue() ? homeViewPosterCards(m_sources->home.value().data.popular)
                                                   : QVariantList();
}

QVariantList HomeViewState::airingCards() const {
    return m_sources && m_sources->home.hasValue() ? homeViewPosterCards(m_sources->home.value().data.airing)
                                                   : QVariantList();
}

QString HomeViewState::airingPath() const {
    return genresAiringPath();
}

void HomeViewState::setCountryTab(int tab) {
    // Clamped before the comparison, so asking for tab 7 while tab 2 is shown changes nothing and
    // emits nothing. The range must cover the tabs listed in countryTabs.
    tab = std::clamp(tab, 0, 2);
    if (tab == m_countryTab)
        return;
    m_countryTab = tab;
    emit listsChanged();
}

QVariantList HomeViewState::countryTabs() const {
    QVariantList list;
    // This order defines the indexes that setCountryTab takes and homeViewTabAt reads.
    for (HomeCountryTab tab : {HomeCountryTab::all, HomeCountryTab::china, HomeCountryTab::japan})
        list.append(QVariantMap{{QStringLiteral("label"), homeCountryTabLabel(tab)},
                                {QStringLiteral("key"), QStringLiteral("tab-") + homeCountryTabName(tab)}});
    return list;
}

// ---------------------------------------------------------------- hero

bool HomeViewState::hasHero() const {
    return m_heroInfo != nullptr;
}

bool HomeViewState::heroLoading() const {
    return m_heroInfo && m_heroInfo->loading();
}

QString HomeViewState::heroTitle() const {
    return m_heroInfo ? m_heroInfo->info().card.title : QString();
}

QString HomeViewState::heroImage() const {
    return m_heroInfo ? m_heroInfo->image() : QString();
}

QString HomeViewState::heroQualityTag() const {
    return m_heroInfo ? m_heroInfo->qualityTag() : QString();
}

QString HomeViewState::heroEpisodeTag() const {
    return m_heroInfo ? m_heroInfo->episodeTag() : QString();
}

QString HomeViewState::heroLanguageLine() const {
    return m_heroInfo ? m_heroInfo->languageLine() : QString();
}

QString HomeViewState::heroDescriptionLine() const {
    return m_heroInfo ? homeHeroDescriptionLine(m_heroInfo->info()) : QString();
}

QString HomeViewState::heroWatchLabel() const {
    return m_heroInfo ? homeHeroWatchLabel(m_heroInfo->info()) : QString();
}

bool HomeViewState::heroFavorite() const {
    // A hero exists only after attach has created m_sources, so m_heroInfo covers both checks.
    if (!m_heroInfo || !m_sources->favorites.hasValue())
        return false;
    return m_sources->favorites.value().contains(m_heroInfo->info().card.id);
}

QString HomeViewState::heroFavoriteLabel() const {
    return heroFavorite() ? QStringLiteral("Đã yêu thích") : QStringLiteral("+ Yêu thích");
}

bool HomeViewState::heroCanFavorite() const {
    // The favourite request names the title by id, so a card without one cannot be marked.
    return m_heroInfo && !m_heroInfo->info().card.id.isEmpty();
}

// ---------------------------------------------------------------- continue row

QString HomeViewState::continueMode() const {
    if (!m_sources)
        return QStringLiteral("none");
    // Checked before the row itself, because the row's provider returns an empty list without a
    // user and would otherwise read as "none".
    if (!m_sources->signedIn)
        return QStringLiteral("signin");
    const auto& row = m_sources->continueRow;
    // A reload that still holds cards keeps showing them; only a load without a value shows the
    // loading state.
    if (row.isLoading() && !row.hasValue())
        return QStringLiteral("loading");
    // A failed load without a value counts as an empty list, so the row disappears instead of
    // showing an error.
    return row.valueOr({}).isEmpty() ? QStringLiteral("none") : QStringLiteral("cards");
}

QVariantList HomeViewState::continueCards() const {
    QVariantList list;
    // Signed out means no cards, even if the row still holds a list from before the session
    // change.
    if (!m_sources || !m_sources->signedIn)
        return list;
    for (const HistoryItem& item : m_sources->continueRow.valueOr({}))
        list.append(QVariantMap{{QStringLiteral("title"), item.movie.title},
                                {QStringLiteral("subtitle"), continueMeta(item)},
                                {QStringLiteral("image"), continueImage(item)},
                                {QStringLiteral("progress"), item.fraction()},
                                {QStringLiteral("path"), Routes::watchEpisode(item.movie.alias, item.episode.id)}});
    return list;
}

QVariantMap HomeViewState::continueColumns(double width) const {
    const HomeContinueColumns columns = HomeContinueColumns::forWidth(width);
    return {{QStringLiteral("count"), columns.count}, {QStringLiteral("cardWidth"), columns.cardWidth}};
}

// ---------------------------------------------------------------- free HD

bool HomeViewState::freeHdShown() const {
    if (!m_sources || !m_sources->freeHdEnabled)
        return false;
    // The section shows during its first load so that it can display placeholders, and hides if
    // that load ends without cards.
    return freeHdLoading() || !m_sources->freeHd.valueOr({}).isEmpty();
}

bool HomeViewState::freeHdLoading() const {
    // A reload over existing cards does not count as loading, so the cards stay in place.
    return m_sources && m_sources->freeHd.isLoading() && !m_sources->freeHd.hasValue();
}

QVariantList HomeViewState::freeHdCards() const {
    QVariantList list;
    if (!m_sources)
        return list;
    for (const HomeFreeHdCard& card : m_sources->freeHd.valueOr({}))
        list.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("free-hd-") + card.slug},
                                {QStringLiteral("name"), card.name},
                                {QStringLiteral("image"), card.image},
                                {QStringLiteral("badge"), card.badge.value_or(QString())},
                                {QStringLiteral("path"), Routes::freeHdDetail(card.slug)}});
    return list;
}

// ---------------------------------------------------------------- donation

bool HomeViewState::donateShown() const {
    // Needs a value, so the section stays hidden while the first load runs or after it fails. The
    // donation getters below use this check before reading the value.
    return m_sources && m_sources->donate.hasValue();
}

QString HomeViewState::donateLine() const {
    return donateShown() ? homeDonateLine(m_sources->donate.value()) : QString();
}

QString HomeViewState::donateAmountText() const {
    return donateShown() ? kx::donateAmountText(m_sources->donate.value()) : QString();
}

double HomeViewState::donateFraction() const {
    return donateShown() ? kx::donateFraction(m_sources->donate.value()) : 0;
}

// ---------------------------------------------------------------- stories

QVariantList HomeViewState::storyCards() const {
    QVariantList list;
    if (!m_sources || m_sources->stories.items.isEmpty())
        return list;
    // Favourites are applied to the whole list before it is cut to ten, so the cut follows the
    // pinned order. Marks that have not loaded count as none.
    const QList<Story> pinned = pinFavorites(m_sources->stories.items, m_sources->storyMarks.valueOr({}));
    // mid stops at the end of the list, so fewer than ten stories are fine.
    for (const Story& story : pinned.mid(0, homeViewStoryLimit))
        list.append(QVariantMap{{QStringLiteral("slug"), story.slug},
                                {QStringLiteral("title"), story.title},
                                {QStringLiteral("author"), story.author},
                                {QStringLiteral("chapters"), formatChapterCount(story.chapterCount)},
                                {QStringLiteral("audio"), story.audioChapterCount > 0},
                                {QStringLiteral("path"), Routes::story(story.slug)}});
    return list;
}

// ---------------------------------------------------------------- actions

void HomeViewState::reload() {
    // A load that is already running is not started again, so repeated reload keys do not pile up
    // requests.
    if (!m_container || m_container->read(homeProvider).isLoading())
        return;
    std::weak_ptr<bool> alive = m_alive;
    // The callback holds no pointer to this object, so it can be asked after the page is gone.
    // refreshHome then skips recording the fetch time.
    QCoro::Task<> task = refreshHome(*m_container, [alive] { return !alive.expired() && *alive.lock(); });
    spawnDetached(std::move(task));
}

void HomeViewState::retry() {
    // Asks again for the home lists alone, while reload also refreshes the user's rows, the
    // free-HD row and the hero's detail.
    if (m_container)
        m_container->invalidate(homeProvider);
}

void HomeViewState::push(const QString& location) {
    if (Router* router = screen().router())
        router->push(location);
}

void HomeViewState::replace(const QString& location) {
    if (Router* router = screen().router())
        router->replace(location);
}

void HomeViewState::toggleHeroFavorite() {
    if (!m_container || !heroCanFavorite())
        return;
    // Without a session there is no list to change, so the button leads to the sign-in page and
    // the mark stays as it was.
    if (!signedIn()) {
        push(QStringLiteral("/dang-nhap"));
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    QPointer<HomeViewState> self(this);
    // A QCoro task starts running when it is called, so the mark flips here, before spawn takes
    // over the waiting.
    QCoro::Task<> toggle = m_container->notifier(homeFavoritesProvider).toggle(m_heroInfo->info().card.id);
    spawn(
        std::move(toggle), [] {},
        [self, alive](std::exception_ptr) {
            // toggle has already put the mark back by now, so only the message is left to show,
            // and only if this object still exists.
            if (!alive.expired() && self)
                self->showSnack(snackFavoriteFailed);
        });
}

void HomeViewState::openHeroWatch() {
    if (m_heroInfo)
        push(homeHeroWatchPath(m_heroInfo->info()));
}

void HomeViewState::openHeroDetail() {
    if (m_heroInfo)
        push(Routes::movie(m_heroInfo->info().card.alias));
}

void HomeViewState::focusAfterFirstFrame() {
    QQuickItem* item = view();
    if (!item)
        return;
    if (!item->window()) {
        // Not on a screen yet: wait for the window.
        auto placed = std::make_shared<QMetaObject::Connection>();
        *placed = connect(item, &QQuickItem::windowChanged, this, [this, placed](QQuickWindow* window) {
            // A null window means the item was taken out of one; the wait goes on until it is
            // placed.
            if (!window)
                return;
            QObject::disconnect(*placed);
            focusAfterFirstFrame();
        });
        return;
    }
    // The item can be destroyed before the frame arrives, so it is held by a guarded pointer and
    // checked in the handler.
    QPointer<QQuickItem> page(item);
    QQuickWindow* window = item->window();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(window, &QQuickWindow::frameSwapped, this, [page, window, once] {
        // One frame is enough; without this the page could take the focus again after later
        // frames.
        QObject::disconnect(*once);
        if (!page || page->hasActiveFocus())
            return;
        QQuickItem* focused = window->activeFocusItem();
        // Takes the focus when nothing holds it or when a bare focus scope does. A control that
        // already has it, such as a text field, keeps it.
        if (!focused || focused->isFocusScope())
            page->forceActiveFocus();
    });
}

bool HomeViewState::isReloadKey(int key, int modifiers) const {
    return homeIsReloadKey(key, modifiers);
}

void HomeViewState::showSnack(const QString& text) {
    // Without a messenger for this view the message is dropped.
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(view()))
        snacks->show(text, homeViewSnackMs);
}

}  // namespace kx

/*
 * Drives the free catalogue screen from one query key made of the applied search and the layout,
 * followed only while the section is on. A change to any of these reaches follow(), which moves
 * the list subscription when the key differs and ends in publish(). That refreshes the card model
 * and emits changed(). The getters hold no copy of the list: they read it anew through list(), so
 * they answer for the key followed at that moment. open() has to run before searches, scrolling or
 * paging can have an effect.
 */
#include "features/free_hd/free_hd_list_state.h"

#include "ui/nav/free_hd_back.h"
#include "services/free_hd/free_hd_enabled.h"
#include "features/free_hd/free_hd_rules.h"
#include "platform/async/precise_delay.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QVariantMap>

#include <algorithm>

namespace kx {

namespace {

// With 50 titles at 24 a page, page 2 has more (48 < 50) and page 3 has not (72). A limit of 0
// would make the product 0 and promise a page for any positive total, hence the first test.
bool freeHdHasFurtherPage(const PagedState<FreeHdCard>& s) {
    return s.limit >= 1 && s.page * s.limit < s.total;
}

// Rounds up: 50 titles at 24 a page give 73 / 24 = 3 pages. The limit test also keeps the division
// from dividing by zero.
qint64 freeHdPagesOf(const PagedState<FreeHdCard>& s) {
    return s.limit >= 1 ? (s.total + s.limit - 1) / s.limit : 0;
}

// Further pages, page changes and retries share this one throttling key.
void logFreeHdListFailure(const std::exception_ptr& error) {
    logThrottled(QStringLiteral("freeHd.list"), QStringLiteral("Loading free titles failed: ") + describeException(error));
}

}  // namespace

FreeHdListState::FreeHdListState(QObject* parent) : ScreenViewState(parent) {}
FreeHdListState::~FreeHdListState() = default;

void FreeHdListState::setDesktop(bool desktop) {
    if (desktop == m_desktop)
        return;
    // The layout is part of the key, so a change moves to another list; the applied search goes
    // along unchanged.
    m_desktop = desktop;
    follow();
}

void FreeHdListState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void FreeHdListState::open(ProviderContainer& container, Router* router, DelayStarter delay) {
    // The first container stays for good; a later open() changes nothing, not even the router or
    // the delay.
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_delay = delay ? std::move(delay) : DelayStarter(startPreciseDelay);
    // The container is stored before this, because the callback ends in follow(), which without
    // one would only publish.
    m_enabledSub = container.listen(
        freeHdEnabledProvider,
        [this](const bool& enabled) {
            m_enabled = enabled;
            follow();
        },
        true);
}

void FreeHdListState::follow() {
    if (!m_container) {
        publish();
        return;
    }
    const std::optional<FreeHdQuery> wanted = m_enabled ? std::optional(key()) : std::nullopt;
    if (wanted != m_followed) {
        // Set before the subscription is made, so that a publish() from its callback already reads
        // the new key.
        m_followed = wanted;
        if (wanted) {
            // The new key's list is watched before the old one is let go.
            ProviderSubscription next = m_container->listen(
                freeHdListProvider(*wanted), [this](const PagedState<FreeHdCard>&) { publish(); }, false);
            m_listSub = std::move(next);
        } else {
            m_listSub = ProviderSubscription();
        }
    }
    // Runs even when the key stayed the same, as `hidden` or the layout may still have changed.
    publish();
}

// Empties the model when no list is followed and leaves it alone during a load. The signal goes
// out in each case, since the getters have changed even where the model has not.
void FreeHdListState::publish() {
    if (!m_followed)
        m_cardModel.setCards({});
    else if (!list().loading)
        m_cardModel.setCards(cards());
    emit changed();
}

// Without a followed key this is a default state, which spares the getters a check of their own.
PagedState<FreeHdCard> FreeHdListState::list() const {
    if (!m_container || !m_followed)
        return {};
    return m_container->read(freeHdListProvider(*m_followed));
}

QString FreeHdListState::bodyView() const {
    const PagedState<FreeHdCard> s = list();
    // On the desktop loading and errors win over the items. On the phone they count only while
    // there are no items, so a failed further page keeps the grid and shows through moreError().
    if (m_desktop) {
        // A page change shows skeletons instead of the old page.
        if (s.loading)
            return QStringLiteral("skeleton");
        if (s.error)
            return QStringLiteral("error");
    } else if (s.items.isEmpty()) {
        if (s.loading)
            return QStringLiteral("skeleton");
        if (s.error)
            return QStringLiteral("error");
    }
    if (s.isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("grid");
}

QVariantList FreeHdListState::cards() const {
    QVariantList cards;
    for (const FreeHdCard& card : list().items) {
        cards.push_back(QVariantMap{
            {QStringLiteral("slug"), card.slug},
            {QStringLiteral("name"), card.name},
            {QStringLiteral("thumb"), card.thumb.value_or(QString())},
            {QStringLiteral("tag"), cardEpisodeTag(card)},
            {QStringLiteral("done"), card.done},
            {QStringLiteral("hasApp4k"), card.hasApp4k},
            {QStringLiteral("meta"), cardMeta(card)},
        });
    }
    return cards;
}

QString FreeHdListState::countText() const {
    const PagedState<FreeHdCard> s = list();
    // The phone shows a blank only before its first items; later loads keep the count.
    if (!m_desktop) {
        if (s.loading && s.items.isEmpty())
            return QStringLiteral(" ");
        return listCountText(s.total);
    }
    // A desktop page change keeps the text if the total is already known; an error removes it.
    if ((s.loading && s.total == 0) || s.error)
        return {};
    return listCountText(s.total, true, std::max<qint64>(s.page, 1), freeHdPagesOf(s));
}

FreeHdErrorTexts FreeHdListState::errorTexts() const {
    return freeHdErrorView(list().error);
}

bool FreeHdListState::loadingBar() const {
    const PagedState<FreeHdCard> s = list();
    // Needs the absence of an error where moreError() needs one, so the two are never true
    // together.
    return !m_desktop && !s.items.isEmpty() && !s.error && (freeHdHasFurtherPage(s) || s.loadingMore);
}

bool FreeHdListState::moreError() const {
    const PagedState<FreeHdCard> s = list();
    return !m_desktop && !s.items.isEmpty() && s.error;
}

int FreeHdListState::page() const {
    // A state with page 0 still reads as page 1.
    return int(std::max<qint64>(list().page, 1));
}

int FreeHdListState::pageCount() const {
    return int(freeHdPagesOf(list()));
}

bool FreeHdListState::pagerEnabled() const {
    return !list().loading;
}

void FreeHdListState::searchChanged(const QString& text) {
    m_fieldText = text;
    if (!m_delay)
        return;
    // Dropping the old handle cancels its wait, so a run of keystrokes leaves one pending search,
    // with the last text.
    m_pendingSearch.reset();
    m_pendingSearch = m_delay(searchDelay, [this, text] { applySearch(text); });
}

void FreeHdListState::applySearch(const QString& text) {
    m_pendingSearch.reset();
    m_fieldText = text;
    const QString trimmed = text.trimmed();
    // Compared after trimming: a blank typed behind an applied "abc" starts no new search.
    if (trimmed == m_applied || !m_container)
        return;
    m_applied = trimmed;
    follow();
}

void FreeHdListState::scrolled(double offset, double maxExtent) {
    // With a maximum of 2000 the next page is asked for from offset 1400 on.
    if (!m_container || !m_followed || m_followed->desktop || offset < maxExtent - loadMoreExtent)
        return;
    // After a failed page only its "Thử lại" asks again.
    if (list().error)
        return;
    spawn(m_container->notifier(freeHdListProvider(*m_followed)).loadMore(), [] {}, logFreeHdListFailure);
}

void FreeHdListState::goToPage(int page) {
    if (!m_container || !m_followed)
        return;
    emit resetScroll();
    spawn(m_container->notifier(freeHdListProvider(*m_followed)).goToPage(page), [] {}, logFreeHdListFailure);
}

void FreeHdListState::retry() {
    if (m_container && m_followed)
        spawn(m_container->notifier(freeHdListProvider(*m_followed)).retry(), [] {}, logFreeHdListFailure);
}

void FreeHdListState::openCard(const QString& slug) {
    // The QPointer turns null if the router is destroyed, and the tap then does nothing.
    if (m_router)
        m_router->push(Routes::freeHdDetail(slug));
}

void FreeHdListState::back() {
    freeHdBack(m_container, QStringLiteral("/"));
}

}  // namespace kx

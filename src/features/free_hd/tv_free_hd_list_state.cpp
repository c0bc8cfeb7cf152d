/*
 * Shows the paged list of free titles as cards for a TV grid. open() subscribes once, and each new
 * list state is turned into card maps in m_cards before changed() is emitted. The view choice, the
 * cell count and the paging test instead read the provider's current state through list(). Cells
 * report when they are built, which asks for the next page near the end; loaded pages come back
 * through the same subscription.
 */
#include "features/free_hd/tv_free_hd_list_state.h"

#include "features/free_hd/free_hd_rules.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QStringList>
#include <QVariantMap>

namespace kx {

namespace {

// The colour under a card's picture, by its position.
const QStringList tvFreeHdPlaceholderColors{QStringLiteral("#2A2140"), QStringLiteral("#1E2A3A"), QStringLiteral("#2A1E2A"),
                                            QStringLiteral("#203024"), QStringLiteral("#302A1A"), QStringLiteral("#1A2A30")};

// Loading more and retrying share this one log key, so they are throttled together.
void logTvFreeHdListFailure(const std::exception_ptr& error) {
    logThrottled(QStringLiteral("freeHd.tvList"), QStringLiteral("Loading free titles failed: ") + describeException(error));
}

}  // namespace

// The listener, the reads and the notifier calls must all use this same key, otherwise the page
// would load one list and show another.
FreeHdQuery tvFreeHdListKey() {
    return {QString(), false};
}

QVariantMap tvFreeHdCardCell(const FreeHdCard& card) {
    return {
        {QStringLiteral("slug"), card.slug},
        {QStringLiteral("name"), card.name},
        {QStringLiteral("image"), card.poster.value_or(card.thumb.value_or(QString()))},
        {QStringLiteral("tag"), cardEpisodeTag(card)},
        {QStringLiteral("done"), card.done},
        {QStringLiteral("hasApp4k"), card.hasApp4k},
        {QStringLiteral("meta"), cardMeta(card)},
    };
}

TvFreeHdListState::TvFreeHdListState(QObject* parent) : ScreenViewState(parent) {}
TvFreeHdListState::~TvFreeHdListState() = default;

void TvFreeHdListState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void TvFreeHdListState::open(ProviderContainer& container, Router* router) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_listSub = container.listen(
        freeHdListProvider(tvFreeHdListKey()),
        [this](const PagedState<FreeHdCard>& state) {
            QVariantList cards;
            cards.reserve(state.items.size());
            for (const FreeHdCard& card : state.items) {
                QVariantMap cell = tvFreeHdCardCell(card);
                // The size before the push is the card's own position, so the colours repeat every
                // six cards: card 0 and card 6 both get the first. The 6 must match the length of
                // the colour list, as at() does not accept an index beyond it.
                cell.insert(QStringLiteral("placeholder"), tvFreeHdPlaceholderColors.at(cards.size() % 6));
                cards.push_back(cell);
            }
            m_cards = std::move(cards);
            emit changed();
        },
        true);
}

PagedState<FreeHdCard> TvFreeHdListState::list() const {
    if (!m_container)
        return {};
    return m_container->read(freeHdListProvider(tvFreeHdListKey()));
}

QString TvFreeHdListState::bodyView() const {
    const PagedState<FreeHdCard> s = list();
    // The items are tested first, so a failure or a load that happens while cards are present
    // leaves the grid in place.
    if (s.items.isEmpty()) {
        if (s.loading)
            return QStringLiteral("skeleton");
        if (s.error)
            return QStringLiteral("error");
        return QStringLiteral("empty");
    }
    return QStringLiteral("grid");
}

int TvFreeHdListState::cellCount() const {
    const PagedState<FreeHdCard> s = list();
    // While a further page loads, moreCells extra cells are counted after the cards, so an index
    // at or above the number of items has no card behind it.
    return int(s.items.size()) + (s.loadingMore ? moreCells : 0);
}

TvErrorTexts TvFreeHdListState::errorTexts() const {
    return tvErrorState(list().error);
}

bool TvFreeHdListState::canLoadMore() const {
    const PagedState<FreeHdCard> s = list();
    // With limit 24 and total 50, page 2 gives 48 and there is more; page 3 gives 72 and there is
    // not. A limit of 0 means no paging.
    return s.limit > 0 && s.page * s.limit < s.total;
}

void TvFreeHdListState::cellBuilt(int index) {
    if (!m_container || !canLoadMore() || index < m_cards.size() - nearEnd)
        return;
    // Queued so that the load starts from the event loop, not while the view is still building the
    // cell; starting it at once could change the cell count in the middle of that work.
    QMetaObject::invokeMethod(this, &TvFreeHdListState::loadMore, Qt::QueuedConnection);
}

void TvFreeHdListState::loadMore() {
    // Success needs no handling, as the listener delivers the new items; a failure is only logged
    // here.
    if (m_container)
        spawn(m_container->notifier(freeHdListProvider(tvFreeHdListKey())).loadMore(), [] {}, logTvFreeHdListFailure);
}

void TvFreeHdListState::retry() {
    if (m_container)
        spawn(m_container->notifier(freeHdListProvider(tvFreeHdListKey())).retry(), [] {}, logTvFreeHdListFailure);
}

void TvFreeHdListState::openCard(const QString& slug) {
    if (m_router)
        m_router->push(Routes::freeHdDetail(slug));
}

void TvFreeHdListState::openSearch() {
    if (m_router)
        m_router->push(QStringLiteral("/tim-kiem"));
}

}  // namespace kx

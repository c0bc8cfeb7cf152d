/*
 * Loads one short catalogue page for the home row and keeps the cards that can be shown. The
 * provider checks the enabled flag before it touches the repository, so a closed section sends no
 * request.
 */
#include "services/free_hd/free_hd_home_row.h"

#include "core/network/api_exception.h"
#include "data/repositories/service_requests.h"
#include "services/free_hd/free_hd_providers.h"
#include "services/free_hd/free_hd_enabled.h"

namespace kx {

namespace {

constexpr qint64 freeHdHomeRowLimit = 12;

QCoro::Task<QList<FreeHdCard>> freeHdHomeRowCards(QCoro::Task<Paged<FreeHdCard>> loading) {
    try {
        const Paged<FreeHdCard> page = co_await std::move(loading);
        QList<FreeHdCard> cards;
        for (const FreeHdCard& card : page.items) {
            // Filtering comes after the page limit and no more are fetched: 12 cards with 2
            // unnamed give a row of 10.
            if (!card.slug.isEmpty() && !card.name.isEmpty())
                cards.append(card);
        }
        co_return cards;
    } catch (const ApiException& error) {
        // Only this code becomes an empty row; other API errors go on to the provider.
        if (error.code() != freeHdOffCode)
            throw;
    }
    co_return QList<FreeHdCard>{};
}

}  // namespace

const FutureProvider<QList<FreeHdCard>> freeHdHomeRowProvider(
    "freeHdHomeRowProvider", [](Ref& ref) -> QCoro::Task<QList<FreeHdCard>> {
        if (!ref.watch(freeHdEnabledProvider))
            return readyTask(QList<FreeHdCard>{});
        const std::shared_ptr<FreeHdRepository> repository = ref.watch(freeHdRepositoryProvider);
        return freeHdHomeRowCards(repository->list(FreeHdQuery{}, 1, freeHdHomeRowLimit));
    });

}  // namespace kx

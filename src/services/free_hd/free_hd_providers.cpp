#include "services/free_hd/free_hd_providers.h"

#include "core/network/api_client.h"
#include "services/free_hd/free_hd_enabled.h"

#include <QSet>

namespace kx {

namespace {

// The received page with the titles already shown, or repeated within it, left out; its
// number, limit and total stay as received.
QCoro::Task<Paged<FreeHdCard>> appendedFreeHdPage(QCoro::Task<Paged<FreeHdCard>> loading, QSet<QString> shown) {
    Paged<FreeHdCard> received = co_await std::move(loading);
    QList<FreeHdCard> taken;
    taken.reserve(received.items.size());
    for (FreeHdCard& card : received.items) {
        if (shown.contains(card.slug))
            continue;
        shown.insert(card.slug);
        taken.append(std::move(card));
    }
    received.items = std::move(taken);
    co_return received;
}

}  // namespace

QCoro::Task<Paged<FreeHdCard>> FreeHdListNotifier::fetchPage(qint64 page) {
    // A one-time read: the list does not start over when the repository changes.
    const std::shared_ptr<FreeHdRepository> repository = ref().read(freeHdRepositoryProvider);
    QCoro::Task<Paged<FreeHdCard>> loading = repository->list(m_query, page);
    if (page < 2 || m_query.desktop)
        return loading;
    // The slugs are taken now: this notifier may be gone by the time the page arrives.
    QSet<QString> shown;
    for (const FreeHdCard& card : state().items)
        shown.insert(card.slug);
    return appendedFreeHdPage(std::move(loading), std::move(shown));
}

const Provider<std::shared_ptr<FreeHdRepository>> freeHdRepositoryProvider(
    "freeHdRepositoryProvider", [](Ref& ref) -> std::shared_ptr<FreeHdRepository> {
        ProviderContainer* container = &ref.container();
        return std::make_shared<ApiFreeHdRepository>(ref.watch(apiClientProvider), [container] {
            container->notifier(freeHdOffProvider).turnOn();
        });
    });

const ProviderFamily<NotifierProvider<FreeHdListNotifier>, FreeHdQuery> freeHdListProvider =
    notifierProviderFamily<FreeHdListNotifier, FreeHdQuery>("freeHdListProvider", ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<FreeHdDetail>, QString> freeHdDetailProvider =
    futureProviderFamily<FreeHdDetail, QString>(
        "freeHdDetailProvider",
        [](Ref& ref, const QString& slug) { return ref.watch(freeHdRepositoryProvider)->detail(slug); },
        ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<FreeHdPlay>, FreeHdEpisodeRef> freeHdEpisodeProvider =
    futureProviderFamily<FreeHdPlay, FreeHdEpisodeRef>(
        "freeHdEpisodeProvider",
        [](Ref& ref, const FreeHdEpisodeRef& episode) {
            return ref.watch(freeHdRepositoryProvider)->episode(episode.slug, episode.key);
        },
        ProviderLifetime::autoDispose);

}  // namespace kx

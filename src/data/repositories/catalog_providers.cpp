/*
 * Connects the catalogue repository to the provider container. The repository is built from the
 * service client and the database, and the other providers watch it, so replacing either one makes
 * them load again. Search is the exception: its notifier fetches the current repository for each
 * page and keeps the list it has.
 */
#include "data/repositories/catalog_providers.h"

// The schedule reminders belong to the signed-in user, whose id the session keeps in core.
#include "core/session/signed_in_user_id.h"

namespace kx {

QCoro::Task<Paged<MovieCard>> SearchNotifier::fetchPage(qint64 page) {
    // A one-time read: the list does not start over when the repository changes.
    std::shared_ptr<CatalogRepository> repository = ref().read(catalogRepositoryProvider);
    // The query is copied into the call and no member is used after the wait, so the notifier may
    // go away meanwhile; the load that asked for the page then drops the answer.
    co_return co_await repository->search(m_query, page);
}

const Provider<std::shared_ptr<CatalogRepository>> catalogRepositoryProvider(
    "catalogRepositoryProvider", [](Ref& ref) {
        return std::make_shared<CatalogRepository>(ref.watch(apiClientProvider), ref.watch(appDatabaseProvider));
    });

const FutureProvider<Cached<HomeData>> homeProvider("homeProvider", [](Ref& ref) -> QCoro::Task<Cached<HomeData>> {
    // The local pointer lives in the coroutine, so the repository stays alive until its answer
    // arrives even if the container replaces it. The providers below do the same.
    std::shared_ptr<CatalogRepository> repository = ref.watch(catalogRepositoryProvider);
    co_return co_await repository->home();
});

const FutureProvider<Cached<QList<Category>>> categoriesProvider(
    "categoriesProvider", [](Ref& ref) -> QCoro::Task<Cached<QList<Category>>> {
        std::shared_ptr<CatalogRepository> repository = ref.watch(catalogRepositoryProvider);
        co_return co_await repository->categories();
    });

// One entry for each alias. The alias arrives by reference and is used only to start the call,
// before the coroutine first waits.
const ProviderFamily<FutureProvider<MovieDetail>, QString> movieDetailProvider =
    futureProviderFamily<MovieDetail, QString>("movieDetailProvider",
                                               [](Ref& ref, const QString& alias) -> QCoro::Task<MovieDetail> {
                                                   std::shared_ptr<CatalogRepository> repository =
                                                       ref.watch(catalogRepositoryProvider);
                                                   co_return co_await repository->movie(alias);
                                               });

const ProviderFamily<FutureProvider<Ranking>, RankingRange> rankingProvider =
    futureProviderFamily<Ranking, RankingRange>("rankingProvider",
                                                [](Ref& ref, const RankingRange& range) -> QCoro::Task<Ranking> {
                                                    std::shared_ptr<CatalogRepository> repository =
                                                        ref.watch(catalogRepositoryProvider);
                                                    co_return co_await repository->ranking(range);
                                                });

const FutureProvider<ScheduleMine> scheduleMineProvider("scheduleMineProvider",
                                                        [](Ref& ref) -> QCoro::Task<ScheduleMine> {
                                                            // The id itself is not used. Watching it is what
                                                            // makes the reminders load again for another user;
                                                            // without this line the previous user's list would
                                                            // stay.
                                                            ref.watch(signedInUserIdProvider);
                                                            std::shared_ptr<CatalogRepository> repository =
                                                                ref.watch(catalogRepositoryProvider);
                                                            co_return co_await repository->scheduleMine();
                                                        });

// Every query text has its own list, page position and load counter. The key is the text as given,
// so "abc" and "abc " are separate entries although the repository trims both to the same search.
const ProviderFamily<NotifierProvider<SearchNotifier>, QString> searchResultsProvider =
    notifierProviderFamily<SearchNotifier, QString>("searchResultsProvider");

}  // namespace kx

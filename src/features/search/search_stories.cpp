/*
 * Backs a provider family whose loader asks the story repository for the first page of matches to
 * one query, at most searchStoriesLimit of them.
 */
#include "features/search/search_stories.h"

#include "data/repositories/story_providers.h"
#include "services/search/search_query.h"

namespace kx {

namespace {

QCoro::Task<QList<Story>> loadSearchStories(Ref& ref, const QString& query) {
    if (!isSearchable(query))
        co_return QList<Story>();
    try {
        std::shared_ptr<StoryRepository> repository = ref.watch(storyRepositoryProvider);
        // The family key is the untrimmed query, so "naruto" and " naruto" are two entries that
        // send the same request.
        QCoro::Task<Paged<Story>> request = repository->list(query.trimmed(), QString(), 1, searchStoriesLimit);
        Paged<Story> page = co_await std::move(request);
        co_return page.items;
    } catch (...) {
        co_return QList<Story>();
    }
}

}  // namespace

const ProviderFamily<FutureProvider<QList<Story>>, QString> searchStoriesProvider =
    futureProviderFamily<QList<Story>, QString>("searchStoriesProvider", loadSearchStories,
                                                ProviderLifetime::autoDispose);

}  // namespace kx

// The free HD catalogue in the provider container: the repository (which closes the
// section's latch when the service says it is off), the paged lists by query, and a
// title's page and one episode's sources by key.
#pragma once

#include "data/repositories/catalog_providers.h"
#include "services/free_hd/free_hd_models.h"
#include "services/free_hd/free_hd_repository.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

// One list of titles, 24 a page. On the phone layout pages are appended and a title
// already shown (or repeated within the page) is left out of the page appended; on the
// desktop layout each page replaces the list as it came.
class FreeHdListNotifier : public PagedListNotifier<FreeHdCard> {
public:
    explicit FreeHdListNotifier(FreeHdQuery query) : m_query(std::move(query)) {}
    const FreeHdQuery& query() const { return m_query; }

protected:
    QCoro::Task<Paged<FreeHdCard>> fetchPage(qint64 page) override;

private:
    FreeHdQuery m_query;
};

// Kept; an ApiFreeHdRepository over the app's service client.
extern const Provider<std::shared_ptr<FreeHdRepository>> freeHdRepositoryProvider;
// Each entry is dropped once no screen watches it.
extern const ProviderFamily<NotifierProvider<FreeHdListNotifier>, FreeHdQuery> freeHdListProvider;
extern const ProviderFamily<FutureProvider<FreeHdDetail>, QString> freeHdDetailProvider;
extern const ProviderFamily<FutureProvider<FreeHdPlay>, FreeHdEpisodeRef> freeHdEpisodeProvider;

}  // namespace kx

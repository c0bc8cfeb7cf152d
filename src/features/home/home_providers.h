// The home page's data: the signed-in user's continue-watching row and favourite marks,
// the free-HD row and the page's feature switches. Every provider here lives as long as
// the app.
#pragma once

#include "data/models/history.h"
#include "features/home/home_free_hd_card.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kx {

// Changes only when the signed-in user's id does.
extern const Provider<std::optional<QString>> _homeUserIdProvider;
// Empty without a request while nobody is signed in.
extern const FutureProvider<QList<HistoryItem>> homeContinueProvider;

// The ids of the user's favourite titles.
class HomeFavorites : public AsyncNotifier<QSet<QString>> {
public:
    QCoro::Task<QSet<QString>> build(Ref& ref) override;
    // Marks or unmarks at once; a failed request puts that title's mark back and throws.
    QCoro::Task<> toggle(QString movieId);

private:
    quint64 m_builds = 0;
};
extern const AsyncNotifierProvider<HomeFavorites> homeFavoritesProvider;

extern const FutureProvider<QList<HomeFreeHdCard>> homeFreeHdProvider;
extern const Provider<bool> homeFreeHdEnabledProvider;
// False while no configuration is loaded.
extern const Provider<bool> homePaymentsEnabledProvider;
extern const Provider<bool> homeShopEnabledProvider;

// True while the session holds a signed-out state; false while signed in and while the
// session is still loading.
extern const Provider<bool> tvHomeSignedOutProvider;

}  // namespace kx

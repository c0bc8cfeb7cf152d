/*
 * Defines the container entries through which the rest of the program obtains the account
 * repositories. Nearly all come from one template that builds the repository over the service
 * client; the reminder store is built over the database instead. Each builder watches what it
 * depends on, so a new client or database leads to a new repository.
 */
#include "data/repositories/account_providers.h"

namespace kx {

namespace {

// A repository over the service client, rebuilt with it.
template <typename Repository>
Provider<std::shared_ptr<Repository>> overApiClient(const char* name) {
    // Watching, rather than reading once, ties the repository to the client. Whoever still holds
    // the old shared pointer keeps the old repository alive until done with it. The client
    // provider is looked up only when this function runs, not while the global objects are being
    // set up.
    return Provider<std::shared_ptr<Repository>>(QString::fromLatin1(name), [](Ref& ref) {
        return std::make_shared<Repository>(ref.watch(apiClientProvider));
    });
}

}  // namespace

// The repository type is given explicitly because it cannot be deduced from the name. It needs a
// constructor that takes the client alone.
const Provider<std::shared_ptr<MeRepository>> meRepositoryProvider = overApiClient<MeRepository>("meRepositoryProvider");
const Provider<std::shared_ptr<VipRepository>> vipRepositoryProvider =
    overApiClient<VipRepository>("vipRepositoryProvider");
// Written out in full because the template covers only repositories over the service client.
const Provider<std::shared_ptr<VipReminderStore>> vipReminderStoreProvider(
    "vipReminderStoreProvider", [](Ref& ref) { return std::make_shared<VipReminderStore>(ref.watch(appDatabaseProvider)); });
const Provider<std::shared_ptr<PaymentRepository>> paymentRepositoryProvider =
    overApiClient<PaymentRepository>("paymentRepositoryProvider");
const Provider<std::shared_ptr<DonateRepository>> donateRepositoryProvider =
    overApiClient<DonateRepository>("donateRepositoryProvider");
const Provider<std::shared_ptr<ShopRepository>> shopRepositoryProvider =
    overApiClient<ShopRepository>("shopRepositoryProvider");
const Provider<std::shared_ptr<HistoryRepository>> historyRepositoryProvider =
    overApiClient<HistoryRepository>("historyRepositoryProvider");
const Provider<std::shared_ptr<FavoriteRepository>> favoriteRepositoryProvider =
    overApiClient<FavoriteRepository>("favoriteRepositoryProvider");
const Provider<std::shared_ptr<LikeRepository>> likeRepositoryProvider =
    overApiClient<LikeRepository>("likeRepositoryProvider");
const Provider<std::shared_ptr<ProgressRepository>> progressRepositoryProvider =
    overApiClient<ProgressRepository>("progressRepositoryProvider");
const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider =
    overApiClient<NotificationRepository>("notificationRepositoryProvider");
const Provider<std::shared_ptr<ReleaseRepository>> releaseRepositoryProvider =
    overApiClient<ReleaseRepository>("releaseRepositoryProvider");
const Provider<std::shared_ptr<TvRepository>> tvRepositoryProvider = overApiClient<TvRepository>("tvRepositoryProvider");
const Provider<std::shared_ptr<CommentRepository>> commentRepositoryProvider =
    overApiClient<CommentRepository>("commentRepositoryProvider");
const Provider<std::shared_ptr<SpeedtestRepository>> speedtestRepositoryProvider =
    overApiClient<SpeedtestRepository>("speedtestRepositoryProvider");

}  // namespace kx

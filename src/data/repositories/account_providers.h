// The providers of the account repositories: profile, VIP, payments, donations, the shop,
// the reminder record, the watch history, favourites, likes and progress, notifications,
// releases, TV approval, comments and the speed test. Each lives as long as the container
// and is rebuilt when the service client or the database it watches changes.
#pragma once

#include "data/repositories/comment_repository.h"
#include "data/repositories/donate_repository.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/history_repository.h"
#include "data/repositories/like_repository.h"
#include "data/repositories/me_repository.h"
#include "data/repositories/notification_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/progress_repository.h"
#include "data/repositories/release_repository.h"
#include "data/repositories/shop_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/tv_repository.h"
#include "data/repositories/vip_repository.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

extern const Provider<std::shared_ptr<MeRepository>> meRepositoryProvider;
extern const Provider<std::shared_ptr<VipRepository>> vipRepositoryProvider;
extern const Provider<std::shared_ptr<VipReminderStore>> vipReminderStoreProvider;
extern const Provider<std::shared_ptr<PaymentRepository>> paymentRepositoryProvider;
extern const Provider<std::shared_ptr<DonateRepository>> donateRepositoryProvider;
extern const Provider<std::shared_ptr<ShopRepository>> shopRepositoryProvider;
extern const Provider<std::shared_ptr<HistoryRepository>> historyRepositoryProvider;
extern const Provider<std::shared_ptr<FavoriteRepository>> favoriteRepositoryProvider;
extern const Provider<std::shared_ptr<LikeRepository>> likeRepositoryProvider;
extern const Provider<std::shared_ptr<ProgressRepository>> progressRepositoryProvider;
extern const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;
extern const Provider<std::shared_ptr<ReleaseRepository>> releaseRepositoryProvider;
extern const Provider<std::shared_ptr<TvRepository>> tvRepositoryProvider;
extern const Provider<std::shared_ptr<CommentRepository>> commentRepositoryProvider;
extern const Provider<std::shared_ptr<SpeedtestRepository>> speedtestRepositoryProvider;

}  // namespace kx

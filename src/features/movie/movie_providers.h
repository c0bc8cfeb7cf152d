// What the title page reads besides the title itself: the signed-in user's progress and
// favourite mark on the title, the monthly VIP price and the feature switches.
#pragma once

#include "core/config/app_config.h"
#include "services/catalog/movie_detail_logic.h"
#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

// Changes only when the signed-in user's id does; none while signed out.
extern const Provider<std::optional<QString>> _movieUserIdProvider;

// Per title id: episode id -> saved position. Empty without a request while signed out;
// a failure also gives an empty map.
extern const ProviderFamily<FutureProvider<ProgressMap>, QString> movieProgressProvider;

// Whether the title (by id) is one of the user's favourites.
class MovieFavoriteNotifier : public AsyncNotifier<bool> {
public:
    explicit MovieFavoriteNotifier(QString movieId) : m_movieId(std::move(movieId)) {}
    QCoro::Task<bool> build(Ref& ref) override;
    // Flips the mark at once and asks the service; a failure puts the mark back (while
    // this holder lives) and is thrown on. Answers the new value.
    QCoro::Task<bool> toggle();

private:
    QString m_movieId;
};
extern const ProviderFamily<AsyncNotifierProvider<MovieFavoriteNotifier>, QString> movieFavoriteProvider;

// The cheapest monthly price in đồng of the shortest plan; none while signed out or on failure.
extern const FutureProvider<std::optional<qint64>> movieVipPriceProvider;

// The defaults while no configuration is loaded.
extern const Provider<ConfigFeatures> movieFeaturesProvider;

}  // namespace kx

// When the home lists last came from the network, and whether that is too long ago.
#pragma once

#include "platform/provider/provider.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace kx {

// The local time now; tests put a clock of their own in its place.
using HomeClock = std::function<QDateTime()>;
extern const Provider<HomeClock> homeClockProvider;

// None until the first load from the network.
class HomeFetchedAtNotifier : public Notifier<std::optional<QDateTime>> {
public:
    std::optional<QDateTime> build(Ref& ref) override;
    void markFetched();

private:
    HomeClock m_clock;
};
extern const NotifierProvider<HomeFetchedAtNotifier> homeFetchedAtProvider;

// True without a fetch time or once it is 5 minutes old.
bool homeIsStale(const std::optional<QDateTime>& fetchedAt, const QDateTime& now);

}  // namespace kx

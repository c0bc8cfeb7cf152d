/*
 * Keeps the time of the last network load, read from a replaceable clock, and compares it with a
 * given time. The notifier starts with none, which counts as stale.
 */
#include "features/home/home_fetched_at.h"

namespace kx {

namespace {
constexpr qint64 homeStaleAfterMs = 5 * 60 * 1000;
}  // namespace

const Provider<HomeClock> homeClockProvider("homeClockProvider",
                                            [](Ref&) -> HomeClock { return [] { return QDateTime::currentDateTime(); }; });

std::optional<QDateTime> HomeFetchedAtNotifier::build(Ref& ref) {
    m_clock = ref.read(homeClockProvider);
    return std::nullopt;
}

void HomeFetchedAtNotifier::markFetched() {
    setState(m_clock());
}

const NotifierProvider<HomeFetchedAtNotifier> homeFetchedAtProvider("homeFetchedAtProvider");

bool homeIsStale(const std::optional<QDateTime>& fetchedAt, const QDateTime& now) {
    if (!fetchedAt)
        return true;
    // An age of 299,999 ms is fresh and 300,000 ms is stale. A fetch time later than `now` gives a
    // negative age and counts as fresh.
    return fetchedAt->msecsTo(now) >= homeStaleAfterMs;
}

}  // namespace kx

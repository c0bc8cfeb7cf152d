/*
 * Reloads the home data when the timer ticks or the lifecycle source reports a resume; both lead
 * to maybeRefresh(), which drops the call unless the data is stale and no load is running. A
 * subscription to homeProvider stamps the fetch time for network answers, and that stamp is what
 * the staleness test reads.
 */
#include "features/home/home_auto_refresh.h"

#include "data/repositories/catalog_providers.h"
#include "features/home/app_lifecycle_source.h"
#include "features/home/home_fetched_at.h"
#include "features/home/home_refresh_action.h"
#include "platform/async/spawn.h"

#include <QPointer>

namespace kx {

namespace {

// A provider can hold its old value while it reloads or after a failure, and a cached value is not
// a network load; stamping any of these would make old data count as fresh.
bool isHomeNetworkAnswer(const AsyncValue<Cached<HomeData>>& home) {
    return home.hasValue() && !home.isLoading() && !home.hasError() && !home.value().fromCache;
}

}  // namespace

HomeAutoRefresh::HomeAutoRefresh(ProviderContainer& container, std::unique_ptr<AppLifecycleSource> lifecycle,
                                 std::chrono::milliseconds tickInterval, QObject* parent)
    : QObject(parent), m_container(container), m_lifecycle(std::move(lifecycle)) {
    if (!m_lifecycle)
        m_lifecycle = std::make_unique<ApplicationActiveLifecycle>();
    connect(m_lifecycle.get(), &AppLifecycleSource::resumed, this, &HomeAutoRefresh::maybeRefresh);

    m_timer.setInterval(tickInterval);
    connect(&m_timer, &QTimer::timeout, this, &HomeAutoRefresh::maybeRefresh);
    m_timer.start();

    // Loads that did not go through this wrapper: the first one, the error view's retry.
    m_homeSubscription = m_container.listen(homeProvider, [this](const AsyncValue<Cached<HomeData>>& home) {
        if (isHomeNetworkAnswer(home))
            m_container.notifier(homeFetchedAtProvider).markFetched();
    });
    // The lists may have arrived before this wrapper existed.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop, after construction, and not at all if this object is gone by
        // then. An existing stamp is kept, since a new one would make the data look younger.
        if (!m_container.read(homeFetchedAtProvider))
            markIfNetworkAnswer();
    });
}

HomeAutoRefresh::~HomeAutoRefresh() = default;

void HomeAutoRefresh::markIfNetworkAnswer() {
    if (isHomeNetworkAnswer(m_container.read(homeProvider)))
        m_container.notifier(homeFetchedAtProvider).markFetched();
}

void HomeAutoRefresh::maybeRefresh() {
    if (m_busy)
        return;
    if (m_container.read(homeProvider).isLoading())
        return;
    const QDateTime now = m_container.read(homeClockProvider)();
    if (!homeIsStale(m_container.read(homeFetchedAtProvider), now))
        return;
    // Set before the task is spawned: if the task finished at once, setting it afterwards would
    // leave it true and block later refreshes.
    m_busy = true;
    QPointer<HomeAutoRefresh> self(this);
    // The reload can outlive this object, so it gets a test of whether the object still exists
    // instead of a bare pointer.
    QCoro::Task<> reload = refreshHome(m_container, [self] { return !self.isNull(); });
    spawn(
        std::move(reload),
        [self] {
            if (self)
                self->m_busy = false;
        },
        [self](std::exception_ptr) {
            // A failed reload must clear the flag too, or no later tick would try again.
            if (self)
                self->m_busy = false;
        });
}

}  // namespace kx

/*
 * Runs a self-renewing poll cycle: start calls pollNow, pollNow awaits pollOnce, and the delay it
 * gives back sets the timer for the next pollNow. m_polling admits one poll at a time, m_pending
 * remembers requests made meanwhile, and m_blockedUntil carries a rate limit across cycles. The
 * "since" mark is kept in the database, so a new poller continues from it. The object may be
 * destroyed during a wait, so a QPointer is checked before members are touched again.
 */
#include "core/notify/notification_poller.h"

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "platform/async/spawn.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcNotificationPoll, "kx.notify.poll")

using std::chrono::milliseconds;

// What a failed request means for the cycle.
enum class PollFailure { none, other, invalidSince, rateLimited };

}  // namespace

NotificationPoller::NotificationPoller(std::shared_ptr<ApiClient> api, std::shared_ptr<AppDatabase> database,
                                       std::shared_ptr<TvScheduler> scheduler)
    : m_api(std::move(api)),
      m_database(std::move(database)),
      m_scheduler(scheduler ? std::move(scheduler) : RealTvScheduler::shared()) {}

NotificationPoller::~NotificationPoller() = default;

void NotificationPoller::start() {
    if (m_disposed || m_running)
        return;
    // Set before the poll, since pollNow sets up a next cycle only while running.
    m_running = true;
    spawnDetached(pollNow());
}

// A poll in flight sees the cleared flag when it ends and sets no timer. If start comes before
// that, its pollNow merely marks m_pending, and the old flight carries the cycle on.
void NotificationPoller::stop() {
    m_running = false;
    m_cycleTimer.reset();
}

void NotificationPoller::dispose() {
    stop();
    m_disposed = true;
    m_unread.close();
    m_incoming.close();
}

QCoro::Task<> NotificationPoller::pollNow() {
    if (m_disposed)
        co_return;
    // The caller returns at once without waiting for the extra poll, and several such calls leave
    // a single mark.
    if (m_polling) {
        m_pending = true;
        co_return;
    }
    m_polling = true;
    const QPointer<NotificationPoller> self(this);
    milliseconds delay = interval;
    try {
        delay = co_await pollOnce(false);
    } catch (...) {
        delay = interval;
    }
    if (!self)
        co_return;
    m_polling = false;
    if (m_disposed || !m_running) {
        m_pending = false;
        co_return;
    }
    // The mark is cleared either way, but during a rate limit the extra poll is left out and the
    // timer, set to the limit's end, takes its place.
    if (std::exchange(m_pending, false) && (!m_blockedUntil || *m_blockedUntil <= m_scheduler->now())) {
        spawnDetached(pollNow());
        co_return;
    }
    scheduleCycle(delay);
}

void NotificationPoller::scheduleCycle(milliseconds delay) {
    // Replaces a timer still waiting, so a pollNow called between cycles restarts the delay
    // instead of adding a second chain.
    m_cycleTimer.reset();
    m_cycleTimer = m_scheduler->after(delay, [this] { spawnDetached(pollNow()); });
}

QCoro::Task<milliseconds> NotificationPoller::pollOnce(bool sinceRetried) {
    const QPointer<NotificationPoller> self(this);
    const QDateTime now = m_scheduler->now();
    // No request during the block, not even for a direct pollNow: blocked until 12:01:00 and asked
    // at 12:00:20, it gives 40000 ms.
    if (m_blockedUntil && *m_blockedUntil > now)
        co_return milliseconds(now.msecsTo(*m_blockedUntil));

    // A store that cannot be read ends this cycle like any failure that is not the
    // service's: the next one comes a minute later.
    std::optional<QString> since;
    // A pointer of its own keeps the database alive through the waits even if the poller goes.
    std::shared_ptr<AppDatabase> database = m_database;
    try {
        since = co_await database->getValue(kvkeys::userNotifSince);
    } catch (const std::exception& error) {
        qCWarning(lcNotificationPoll) << "cannot read the poll mark:" << error.what();
        co_return interval;
    }
    if (!self)
        co_return interval;

    ApiGetOptions options;
    if (since)
        options.query.insert(QStringLiteral("since"), *since);
    std::shared_ptr<ApiClient> api = m_api;
    QJsonObject answer;
    // The handlers just note the outcome, because co_await is not allowed inside a catch handler
    // and removing the mark needs one.
    PollFailure failure = PollFailure::none;
    qint64 blockSeconds = 60;
    try {
        answer = co_await api->get(QStringLiteral("/notifications/poll"), std::move(options));
    } catch (const ApiException& error) {
        // A second refusal of the mark counts as an ordinary failure, so there is one retry at
        // most.
        if (error.code() == QLatin1String("INVALID_SINCE") && !sinceRetried) {
            failure = PollFailure::invalidSince;
        } else if (error.code() == QLatin1String("RATE_LIMITED")) {
            failure = PollFailure::rateLimited;
            blockSeconds = error.retryAfterSec().value_or(60);
        } else {
            failure = PollFailure::other;
        }
    } catch (...) {
        failure = PollFailure::other;
    }
    if (!self)
        co_return interval;

    switch (failure) {
    case PollFailure::none:
        break;
    case PollFailure::other:
        co_return interval;
    case PollFailure::rateLimited:
        m_blockedUntil = m_scheduler->now().addSecs(blockSeconds);
        co_return milliseconds(blockSeconds * 1000);
    case PollFailure::invalidSince: {
        bool removed = true;
        try {
            co_await database->removeValue(kvkeys::userNotifSince);
        } catch (const std::exception& error) {
            qCWarning(lcNotificationPoll) << "cannot remove the poll mark:" << error.what();
            removed = false;
        }
        // With the mark still stored, a retry would send it again, so the cycle waits its minute
        // instead.
        if (!self || !removed)
            co_return interval;
        co_return co_await pollOnce(true);
    }
    }

    m_blockedUntil.reset();
    const QJsonValue serverTime = answer.value(QLatin1String("serverTime"));
    if (serverTime.isString() && !serverTime.toString().isEmpty()) {
        try {
            co_await database->setValue(kvkeys::userNotifSince, serverTime.toString());
        } catch (const std::exception& error) {
            // The answer still counts; the next poll asks from the older mark.
            qCWarning(lcNotificationPoll) << "cannot store the poll mark:" << error.what();
        }
        if (!self)
            co_return interval;
    }
    const QJsonValue unread = answer.value(QLatin1String("unread"));
    if (unread.isDouble() && std::isfinite(unread.toDouble())) {
        const qint64 count = qint64(unread.toDouble());
        // The first count differs from the empty optional, so even a 0 is published then.
        if (count != m_lastUnread) {
            m_lastUnread = count;
            if (!m_unread.isClosed())
                m_unread.add(int(count));
        }
    }
    const QList<AppNotification> items = AppNotification::listFrom(answer.value(QLatin1String("items")));
    // dispose may have come during a wait, in which case the stream is closed and the batch is
    // dropped.
    if (!items.isEmpty() && !m_incoming.isClosed())
        m_incoming.add(items);
    co_return interval;
}

}  // namespace kx

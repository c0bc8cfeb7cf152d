/*
 * Remembers on one shared clock when each kind last printed, and drops a message that comes too
 * soon.
 */
#include "platform/log/throttled_log.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>

namespace kx {

bool logThrottled(const QString& kind, const QString& message, std::chrono::milliseconds interval) {
    static QElapsedTimer clock;
    static QHash<QString, qint64> lastPrinted;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const auto it = lastPrinted.constFind(kind);
    if (it != lastPrinted.constEnd() && now - *it < interval.count())
        return false;
    // Dropped messages leave the time alone: with 30 s, prints at 0 and 30 s pass, one at 29 s
    // does not.
    lastPrinted.insert(kind, now);
    qWarning().noquote() << message;
    return true;
}

}  // namespace kx

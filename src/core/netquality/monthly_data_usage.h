// The bytes moved over metered networks in the current calendar month, kept in the
// key/value table under "metered.usage.v1" as {"month": "2025-03", "bytes": n}. The key
// belongs to the device, so it survives sign-out.
#pragma once

#include "platform/async/serial_queue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

class AppDatabase;

class MonthlyDataUsage {
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the current local time (the system's by default).
    explicit MonthlyDataUsage(std::shared_ptr<AppDatabase> database, Clock clock = {});
    virtual ~MonthlyDataUsage() = default;

    // The bytes of the current month; 0 for no record, another month's or a damaged one.
    QCoro::Task<qint64> read();
    // Adds `bytes` (nothing below 1) and answers the new total. Additions run one at a
    // time, so those of different meters never overwrite each other; a failed write
    // reaches the caller.
    virtual QCoro::Task<qint64> add(qint64 bytes);
    // Forgets the count.
    QCoro::Task<> reset();

    // "2025-03" for March 2025.
    static QString monthKey(const QDateTime& localTime);

private:
    QCoro::Task<qint64> readStored();

    std::shared_ptr<AppDatabase> m_database;
    Clock m_clock;
    SerialQueue m_writes;
};

}  // namespace kx

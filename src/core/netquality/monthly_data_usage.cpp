#include "core/netquality/monthly_data_usage.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kx {

MonthlyDataUsage::MonthlyDataUsage(std::shared_ptr<AppDatabase> database, Clock clock)
    : m_database(std::move(database)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString MonthlyDataUsage::monthKey(const QDateTime& localTime) {
    const QDate date = localTime.date();
    return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<qint64> MonthlyDataUsage::read() {
    auto task = readStored();
    co_return co_await std::move(task);
}

QCoro::Task<qint64> MonthlyDataUsage::readStored() {
    const QString month = monthKey(m_clock());
    try {
        auto task = m_database->getValue(kvkeys::meteredUsage);
        const std::optional<QString> stored = co_await std::move(task);
        if (!stored)
            co_return 0;
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        if (!document.isObject())
            co_return 0;
        const QJsonObject record = document.object();
        if (record.value(QStringLiteral("month")).toString() != month)
            co_return 0;
        const double bytes = record.value(QStringLiteral("bytes")).toDouble();
        if (!std::isfinite(bytes))
            co_return 0;
        co_return static_cast<qint64>(std::trunc(bytes));
    } catch (...) {
        co_return 0;
    }
}

QCoro::Task<qint64> MonthlyDataUsage::add(qint64 bytes) {
    if (bytes < 1) {
        auto task = readStored();
        co_return co_await std::move(task);
    }
    // One addition at a time: each reads the total and writes it back, so two running
    // side by side would lose one of them.
    auto turnTask = m_writes.acquire();
    SerialQueue::Turn turn = co_await std::move(turnTask);
    const QString month = monthKey(m_clock());
    auto readTask = readStored();
    const qint64 total = co_await std::move(readTask) + bytes;
    QJsonObject record;
    record.insert(QStringLiteral("month"), month);
    record.insert(QStringLiteral("bytes"), static_cast<double>(total));
    auto writeTask = m_database->setValue(kvkeys::meteredUsage,
                                          QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    co_await std::move(writeTask);
    co_return total;
}

QCoro::Task<> MonthlyDataUsage::reset() {
    auto turnTask = m_writes.acquire();
    SerialQueue::Turn turn = co_await std::move(turnTask);
    auto removeTask = m_database->removeValue(kvkeys::meteredUsage);
    co_await std::move(removeTask);
}

}  // namespace kx

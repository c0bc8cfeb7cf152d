// The last five speed test results, kept in the app's key/value table, and the time
// label of a history row.
#pragma once

#include "core/netquality/net_kind.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QList>

#include <memory>
#include <optional>

namespace kx {

class AppDatabase;

struct SpeedHistoryEntry {
    QDateTime at;  // local time
    double mbps = 0;
    NetKind net = NetKind::other;

    // {"at": UTC ISO-8601 with fractions and "Z", "mbps", "net"}
    QJsonObject toJson() const;
    // None when unreadable.
    static std::optional<SpeedHistoryEntry> tryFrom(const QJsonValue& value);
};

class SpeedHistoryStore {
public:
    static constexpr int keep = 5;
    explicit SpeedHistoryStore(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    // Newest first; an unreadable value reads as empty.
    QCoro::Task<QList<SpeedHistoryEntry>> read();
    // Puts the entry first and keeps five; answers the list as saved.
    QCoro::Task<QList<SpeedHistoryEntry>> add(SpeedHistoryEntry entry);

private:
    std::shared_ptr<AppDatabase> m_db;
};

extern const Provider<std::shared_ptr<SpeedHistoryStore>> speedHistoryStoreProvider;

// "Hôm nay 09:05", "Hôm qua 23:59", "03/03 21:07", or with the year when it differs
// from now's; days count by the local calendar.
QString historyWhenLabel(const QDateTime& at, const QDateTime& now);

}  // namespace kx

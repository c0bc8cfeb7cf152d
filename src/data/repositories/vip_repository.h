// The VIP membership with the plans on sale, and the device's record of the expiry
// reminders already shown.
#pragma once

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "data/models/payment.h"
#include "data/models/vip.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <memory>

namespace kx {

class VipRepository {
public:
    explicit VipRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // The VIP state and the plans on sale.
    QCoro::Task<VipSnapshot> status();

private:
    std::shared_ptr<ApiClient> m_client;
};

// A reminder is shown when it asks for a banner, names its stage and its occasion, and
// that occasion was not shown on this device yet.
bool shouldShowVipReminder(const VipReminder& reminder, const QSet<QString>& shownKeys);

// The reminder occasions already shown on this device, newest last, at most `keep` of
// them. Lives under the signed-in user's keys, so signing out forgets it.
class VipReminderStore {
public:
    static constexpr int defaultKeep = 50;

    explicit VipReminderStore(std::shared_ptr<AppDatabase> database, int keep = defaultKeep)
        : m_database(std::move(database)), m_keep(keep) {}

    // A record that cannot be read counts as empty.
    QCoro::Task<QSet<QString>> shownKeys();
    QCoro::Task<bool> shouldShow(VipReminder reminder);
    // Records the key; marks that overlap each other are all kept.
    QCoro::Task<> markShown(QString key);

private:
    std::shared_ptr<AppDatabase> m_database;
    int m_keep;
};

}  // namespace kx

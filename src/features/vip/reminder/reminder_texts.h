// The texts of the VIP expiry reminder: the days it counts, its title and the TV body.
#pragma once

#include "data/models/vip.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

// 0 once expired; otherwise the days left when between 1 and 7, else the stage's own count.
int reminderDaysShown(VipReminderStage stage, qint64 daysLeft);

// "VIP đã hết hạn", or "VIP còn <n> ngày".
QString reminderTitle(VipReminderStage stage, qint64 daysLeft);

// The TV dialog's body: the expiry in local time when known, then what renewing does.
QString tvReminderBody(VipReminderStage stage, const std::optional<QDateTime>& expiresAt);

}  // namespace kx

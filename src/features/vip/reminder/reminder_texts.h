// The VIP expiry reminder's texts, shared by the phone and desktop overlay and the TV
// dialog.
#pragma once

#include "data/models/vip.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

// The days the title names: 0 once expired; the days left when they are 1 to 7, else the
// stage's own count (7, 3 or 1).
int reminderDaysShown(VipReminderStage stage, qint64 daysLeft);
// "VIP còn 3 ngày", or "VIP đã hết hạn" once expired.
QString reminderTitle(VipReminderStage stage, qint64 daysLeft);
// "Hết hạn lúc 08:05, 03/04/2026" in local time ("Đã hết hạn lúc …" once expired); without
// an expiry time "VIP đã hết hạn" once expired, else empty.
QString reminderExpiryLine(VipReminderStage stage, const std::optional<QDateTime>& expiresAt);
// The TV dialog's body: the expiry in local time when known, then what renewing does.
QString tvReminderBody(VipReminderStage stage, const std::optional<QDateTime>& expiresAt);

}  // namespace kx

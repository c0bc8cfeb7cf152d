#include "features/vip/reminder/reminder_texts.h"

namespace kx {

int reminderDaysShown(VipReminderStage stage, qint64 daysLeft) {
    if (stage == VipReminderStage::expired)
        return 0;
    if (daysLeft >= 1 && daysLeft <= 7)
        return static_cast<int>(daysLeft);
    switch (stage) {
    case VipReminderStage::d7:
        return 7;
    case VipReminderStage::d3:
        return 3;
    default:
        return 1;
    }
}

QString reminderTitle(VipReminderStage stage, qint64 daysLeft) {
    if (stage == VipReminderStage::expired)
        return QStringLiteral("VIP đã hết hạn");
    return QStringLiteral("VIP còn %1 ngày").arg(reminderDaysShown(stage, daysLeft));
}

QString reminderExpiryLine(VipReminderStage stage, const std::optional<QDateTime>& expiresAt) {
    const bool expired = stage == VipReminderStage::expired;
    if (!expiresAt || !expiresAt->isValid())
        return expired ? QStringLiteral("VIP đã hết hạn") : QString();
    const QString when = expiresAt->toLocalTime().toString(QStringLiteral("HH:mm, dd/MM/yyyy"));
    return (expired ? QStringLiteral("Đã hết hạn lúc ") : QStringLiteral("Hết hạn lúc ")) + when;
}

}  // namespace kx

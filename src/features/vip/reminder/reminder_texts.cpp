#include "features/vip/reminder/reminder_texts.h"

namespace kx {

int reminderDaysShown(VipReminderStage stage, qint64 daysLeft) {
    switch (stage) {
    case VipReminderStage::expired: return 0;
    case VipReminderStage::d7:
    case VipReminderStage::d3:
    case VipReminderStage::d1: break;
    }
    if (daysLeft >= 1 && daysLeft <= 7)
        return int(daysLeft);
    switch (stage) {
    case VipReminderStage::d7: return 7;
    case VipReminderStage::d3: return 3;
    case VipReminderStage::d1: return 1;
    case VipReminderStage::expired: break;
    }
    return 0;
}

QString reminderTitle(VipReminderStage stage, qint64 daysLeft) {
    if (stage == VipReminderStage::expired)
        return QStringLiteral("VIP đã hết hạn");
    return QStringLiteral("VIP còn %1 ngày").arg(reminderDaysShown(stage, daysLeft));
}

QString tvReminderBody(VipReminderStage stage, const std::optional<QDateTime>& expiresAt) {
    const QString advice = stage == VipReminderStage::expired
                               ? QStringLiteral("Gia hạn để xem tiếp; các tập đã tải trên TV sẽ mở lại được.")
                               : QStringLiteral("Gia hạn bây giờ không mất ngày nào: thời gian mới được cộng nối sau ngày hết hạn.");
    if (!expiresAt || !expiresAt->isValid())
        return advice;
    const QDateTime local = expiresAt->toLocalTime();
    return QStringLiteral("Hết hạn lúc ") + local.toString(QStringLiteral("HH:mm")) + QStringLiteral(", ") +
           local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(". ") + advice;
}

}  // namespace kx

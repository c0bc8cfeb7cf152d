/*
 * Builds the reminder's texts from the stage, the days left and the expiry, in functions that keep
 * no state. The title takes its number from reminderDaysShown, and the lines that name an expiry
 * share one local-time format.
 */
#include "features/vip/reminder/reminder_texts.h"

namespace kx {

namespace {

QString reminderWhen(const QDateTime& expiresAt) {
    return expiresAt.toLocalTime().toString(QStringLiteral("HH:mm, dd/MM/yyyy"));
}

}  // namespace

int reminderDaysShown(VipReminderStage stage, qint64 daysLeft) {
    if (stage == VipReminderStage::expired)
        return 0;
    // A count outside 1 to 7 falls back to the stage: d3 with 2 days left gives 2, but d3 with 0
    // or 9 gives 3.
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
    // An invalid date counts as a missing one, since formatting it would give an empty string
    // after the prefix.
    if (!expiresAt || !expiresAt->isValid())
        return expired ? QStringLiteral("VIP đã hết hạn") : QString();
    return (expired ? QStringLiteral("Đã hết hạn lúc ") : QStringLiteral("Hết hạn lúc ")) + reminderWhen(*expiresAt);
}

QString tvReminderBody(VipReminderStage stage, const std::optional<QDateTime>& expiresAt) {
    const QString advice = stage == VipReminderStage::expired
                               ? QStringLiteral("Gia hạn để xem tiếp; các tập đã tải trên TV sẽ mở lại được.")
                               : QStringLiteral("Gia hạn bây giờ không mất ngày nào: thời gian mới được cộng nối sau ngày hết hạn.");
    // Without a usable expiry the advice stands alone.
    if (!expiresAt || !expiresAt->isValid())
        return advice;
    return QStringLiteral("Hết hạn lúc ") + reminderWhen(*expiresAt) + QStringLiteral(". ") + advice;
}

}  // namespace kx

// The user's VIP membership and its expiry reminder, as the service sends them in the
// sign-in, profile, VIP status and payment status answers.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

// Seven, three and one day before the expiry, and after it.
enum class VipReminderStage { d7, d3, d1, expired };

// The service's text of a stage ("d7", "d3", "d1", "expired").
QString vipReminderStageName(VipReminderStage stage);
// None for any text other than the four names (case counts).
std::optional<VipReminderStage> vipReminderStageFromName(const QString& name);

struct VipReminder {
    std::optional<VipReminderStage> stage;
    std::optional<QString> key;  // one per reminder occasion; never empty
    bool showBanner = false;

    // Any JSON value; a value that is not an object gives the default reminder.
    static VipReminder fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    friend bool operator==(const VipReminder&, const VipReminder&) = default;
};

size_t qHash(const VipReminder& reminder, size_t seed = 0);

struct VipStatus {
    bool isVip = false;
    bool isSuperadmin = false;
    std::optional<QDateTime> expiresAt;  // UTC
    qint64 daysLeft = 0;
    VipReminder reminder;
    std::optional<int> lastPlanMonths;  // 1, 6 or 12

    // Any JSON value; a value that is not an object gives the default status.
    static VipStatus fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    friend bool operator==(const VipStatus&, const VipStatus&) = default;
};

size_t qHash(const VipStatus& status, size_t seed = 0);

}  // namespace kx

// The donation fund: its goals and limits, donation orders and their status, and the
// donor ranking. Money is whole đồng; stones ("linh thạch") are whole numbers.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// One goal of the fund.
struct DonateGoal {
    QString key;  // sent as "goal" when donating to this goal
    QString name;
    qint64 goalVnd = 0;
    qint64 raisedVnd = 0;
    double percent = 0;
    bool done = false;
    bool open = true;  // the opposite of done unless the service says

    static DonateGoal fromJson(const QJsonObject& json);
    friend bool operator==(const DonateGoal&, const DonateGoal&) = default;
};

// The fund and its limits. A limit falls back to its default only when the service
// sends neither a number nor a numeric text; a sent 0 stays 0.
struct DonateProgress {
    static inline const QString defaultName = QStringLiteral("Quỹ xây dựng tông môn KORVANTA");

    QString name = defaultName;
    QList<DonateGoal> goals;
    bool open = false;  // whether donations are accepted
    std::optional<QString> closedReason;
    qint64 goalUsd = 0;
    qint64 goalVnd = 0;
    qint64 raisedVnd = 0;
    double percent = 0;
    qint64 donors = 0;  // how many donors
    qint64 minAmount = 10000;
    qint64 maxAmount = 50000000;
    qint64 step = 1000;
    qint64 linhthachPer1000 = 2;  // stones for each 1.000 đồng donated

    static DonateProgress fromJson(const QJsonObject& json);
    friend bool operator==(const DonateProgress&, const DonateProgress&) = default;
};

// A new donation order.
struct DonateCreateResult {
    QString orderCode;
    qint64 amount = 0;
    qint64 linhthach = 0;  // the stones this donation will give
    std::optional<QString> qrCode;  // the VietQR payload

    static DonateCreateResult fromJson(const QJsonObject& json);
    friend bool operator==(const DonateCreateResult&, const DonateCreateResult&) = default;
};

// The status of one donation order.
struct DonateStatusResult {
    QString status;  // exactly as the service sends it
    bool paid = false;
    qint64 linhthach = 0;

    // The order will never be paid: "CANCELLED" or "EXPIRED" exactly.
    bool ended() const;

    static DonateStatusResult fromJson(const QJsonObject& json);
    friend bool operator==(const DonateStatusResult&, const DonateStatusResult&) = default;
};

// One row of the donor ranking.
struct DonorEntry {
    static inline const QString anonymousName = QStringLiteral("Ẩn danh");

    qint64 rank = 0;
    QString name;
    qint64 amountVnd = 0;

    friend bool operator==(const DonorEntry&, const DonorEntry&) = default;
};

}  // namespace kx

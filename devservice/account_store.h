// The stand-in's signed-in sample user and everything that changes as they use the
// service: balances, VIP membership, payment and donation orders, the shop inventory.
// Loaded from the sample data (account.json, donate.json, shop.json) at first use and
// then kept in memory for the life of the service.
#pragma once

#include "devservice/dev_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace devservice {

// The account area serves the sample user to any bearer token that the sign-in routes do
// not know; a token of another signed-in account changes that account's own record. Sign-in
// and token checks belong to the authentication routes.
bool hasBearer(const DevRequest& request);
DevReply unauthorized();

// A JSON number of the request body as a whole number; none for anything else.
std::optional<qint64> wholeNumber(const QJsonValue& value);

// A VietQR-style payload (EMV tag-length-value with its CRC) for a bank transfer.
QString transferPayload(const QString& bankBin, const QString& account, qint64 amount, const QString& note);

// ISO-8601 in UTC with milliseconds and "Z".
QString isoUtc(const QDateTime& time);

struct PaymentOrderRecord {
    QString code;
    int months = 0;
    qint64 amount = 0;
    QString source;  // "app" or "web"
    QDateTime createdAt;
    QDateTime expiresAt;           // when an unpaid order lapses
    QString status;                // "pending", "processing", "paid", "expired", "cancelled"
    qint64 linhthach = 0;          // stones given once paid
    bool listsStones = false;      // the sample names its stones: listed whatever the status
    std::optional<QDateTime> vipUntilAfter;
};

struct DonationRecord {
    QString code;
    qint64 amount = 0;
    QString goal;  // empty for the fund as a whole
    qint64 linhthach = 0;
    QDateTime expiresAt;
    QString status;  // "PENDING", "PAID", "EXPIRED"
    int polls = 0;
};

struct InventoryRecord {
    QString id;
    bool equipped = false;
    int count = 1;
};

// The tu vi a comment and a title's first like earn: the figures the app's hints name
// ("bình luận +10, thích phim +100").
inline constexpr qint64 commentTuvi = 10;
inline constexpr qint64 firstLikeTuvi = 100;

class AccountStore {
public:
    explicit AccountStore(const DevService& service) : m_service(service) {}

    // Sample data, read afresh each time.
    QJsonObject account() const { return m_service.data(QStringLiteral("account")).object(); }
    QJsonObject donateData() const { return m_service.data(QStringLiteral("donate")).object(); }
    QJsonObject shopData() const { return m_service.data(QStringLiteral("shop")).object(); }
    QString origin() const { return m_service.origin(); }

    // The state, loaded on first use. `user` is the sample user's record.
    QJsonObject& user();
    // The record of an account's user: the sample user's for its id, else the one kept for
    // that account, made from `seed` on first use.
    QJsonObject& userOf(const QString& accountId, const std::function<QJsonObject()>& seed);
    // The record of the account a request's bearer token belongs to, as the sign-in routes
    // tell it; the sample user's for a token they do not know.
    QJsonObject& callerUser(const DevRequest& request);
    // Set by the sign-in routes while they run: the record of the request's account, or
    // none for a token they do not know.
    std::function<QJsonObject*(const DevRequest&)> callerRecord;
    // Told of each order as it turns paid.
    std::function<void(const PaymentOrderRecord&)> onOrderPaid;
    QList<PaymentOrderRecord>& orders();
    QList<DonationRecord>& donations();
    QList<InventoryRecord>& inventory();
    // Raised money added by paid donations, by goal key ("" for the fund as a whole).
    QMap<QString, qint64>& donatedByGoal();
    // Donors added by paid donations: name and amount.
    QList<std::pair<QString, qint64>>& newDonors();

    qint64 balance(const char* key) { return user().value(QLatin1String(key)).toInteger(); }
    void addBalance(const char* key, qint64 delta) { user()[QLatin1String(key)] = balance(key) + delta; }

    // The membership as the service sends it at `now`.
    QJsonObject vipJson(const QDateTime& now);
    // The plans on sale, each with the expiry it would give.
    QJsonArray plansJson(const QDateTime& now);
    // The plan of that length from the sample data; empty when none.
    QJsonObject plan(qint64 months) const;
    // Adds the months to the membership (from now when it has lapsed).
    void extendVip(int months, const QDateTime& now);
    // Moves the membership's end to that many days from `now` (lapsed for 0 and less);
    // none makes the user one who never had VIP.
    void setVipDaysLeft(std::optional<qint64> daysLeft, const QDateTime& now);

    // Expires a pending order once its time is up. No order pays by itself.
    void advance(PaymentOrderRecord& order, const QDateTime& now);
    // Moves a pending order to "paid", "cancelled" or "expired" at once; a paid one adds
    // its months to the membership and its stones to the balance.
    void settle(PaymentOrderRecord& order, const QString& status, const QDateTime& now);
    PaymentOrderRecord* findOrder(const QString& code);

private:
    void load();

    const DevService& m_service;
    bool m_loaded = false;
    QJsonObject m_user;
    QMap<QString, QJsonObject> m_otherUsers;  // by account id
    std::optional<QDateTime> m_vipExpiresAt;
    std::optional<int> m_lastPlanMonths;
    bool m_superadmin = false;
    QList<PaymentOrderRecord> m_orders;
    QList<DonationRecord> m_donations;
    QList<InventoryRecord> m_inventory;
    QMap<QString, qint64> m_donatedByGoal;
    QList<std::pair<QString, qint64>> m_newDonors;
};

}  // namespace devservice

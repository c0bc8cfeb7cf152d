// The stand-in's accounts, their signed-in devices and the sessions on them. Accounts come
// from the sample data (auth.json) with salted password and answer hashes, never the texts
// themselves; what changes (new accounts, passwords, questions, devices) lives in memory
// until the service stops. Each sign-in opens a session on a device row: one token pair,
// of which only the newest access token is accepted. A device that signs in again keeps
// its row and gets a new pair.
#pragma once

#include "devservice/account_store.h"
#include "devservice/dev_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <list>
#include <memory>
#include <optional>

namespace devservice {

// A salted hash of the text (libsodium's Argon2id string form, cheap settings: the
// stand-in runs inside tests).
QString devSecretHash(const QString& text);
bool devSecretMatches(const QString& hash, const QString& text);
// The form in which two security answers count as the same: marks dropped, "đ" as "d",
// lower case, white space runs as one space, trimmed.
QString devNormalizedAnswer(const QString& answer);

struct DevTokenPair {
    QString accessToken;
    QString refreshToken;
    QDateTime accessExpiresAt;
    QDateTime refreshExpiresAt;
    // The service's form: the two tokens and their expiry times (ISO-8601, UTC).
    QJsonObject toJson() const;
};

struct DevAccount {
    QString id;
    QString email;
    QString username;
    QString name;
    QString passwordHash;
    QString question;  // empty: none set yet
    QString answerHash;
    QDateTime questionUpdatedAt;
    bool mustChangePassword = false;
    bool locked = false;
    bool admin = false;  // an administrator: the app cannot ask for its deletion
    // The service answers a device rename as one without that operation would.
    bool deviceRenameUnsupported = false;
    std::optional<QDateTime> deletionScheduledAt;
    // Wrong security answers in the current hour, and the lock they led to.
    int wrongAnswers = 0;
    QDateTime firstWrongAnswerAt;
    QDateTime answerLockedUntil;
};

// A signed-in device of an account, with the session on it (none for the sample rows of
// devices signed in elsewhere).
struct DevDeviceRow {
    QString id;  // 24 hexadecimal digits
    QString accountId;
    QString deviceId;
    QString type;  // "phone", "tv" or "desktop"
    QString platform;
    QString name;
    QString appVersion;
    QDateTime createdAt;
    QDateTime lastSeenAt;
    std::optional<DevTokenPair> pair;
    bool accessExpired = false;

    // The row as the device list shows it.
    QJsonObject toJson(bool current) const;
    // The row as a device-limit refusal names it.
    QJsonObject toLimitJson() const;
};

// The device a sign-in names.
struct DevDeviceInfo {
    QString deviceId;
    QString type;
    QString platform;
    QString name;
    QString appVersion;

    // None unless it has an id and one of the three kinds.
    static std::optional<DevDeviceInfo> fromJson(const QJsonValue& value);
};

class DevAccounts {
public:
    explicit DevAccounts(const DevService& service);

    // The account of an e-mail address or user name (any letter case); none when unknown.
    DevAccount* find(const QString& login);
    DevAccount* byId(const QString& id);
    // The account the other sample areas serve (account.json's user).
    DevAccount* sampleAccount();
    DevAccount& add(DevAccount account);

    QStringList suggestedQuestions() const { return m_suggestedQuestions; }

    // The user and VIP objects of an account's answers: the service's one record of that
    // user, which the profile and VIP routes change too.
    QJsonObject userJson(const DevAccount& account) { return userRecord(account); }
    QJsonObject& userRecord(const DevAccount& account);
    QJsonObject vipJson(const DevAccount& account);

    QList<DevDeviceRow*> rowsOf(const QString& accountId);
    DevDeviceRow* rowById(const QString& accountId, const QString& rowId);
    // The row whose newest access token (or refresh token) this is.
    DevDeviceRow* rowByAccessToken(const QString& token);
    DevDeviceRow* rowByRefreshToken(const QString& token);
    // Ends the session on the row and forgets the row.
    void removeRow(const QString& rowId);
    // The row of this device on the account, updated, or a new one.
    DevDeviceRow& rowFor(const DevAccount& account, const DevDeviceInfo& device);

    // A new pair for the row; the row's older tokens stop working.
    DevTokenPair issue(DevDeviceRow& row);
    // The newest pair issued on any row.
    const std::optional<DevTokenPair>& newest() const { return m_newest; }

    std::chrono::seconds accessLifetime{900};
    std::chrono::seconds refreshLifetime{30 * 24 * 3600};

private:
    void load(const DevService& service);

    std::shared_ptr<AccountStore> m_users;
    // Lists: what a route holds on to stays where it is while others are added or removed.
    std::list<DevAccount> m_accounts;
    std::list<DevDeviceRow> m_rows;
    QStringList m_suggestedQuestions;
    QString m_sampleAccountId;
    std::optional<DevTokenPair> m_newest;
    int m_issued = 0;
};

}  // namespace devservice

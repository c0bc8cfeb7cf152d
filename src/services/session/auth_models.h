// The records of the authentication calls: the session a sign-in opens, the current user's
// check, the account's devices, the devices named by a device-limit refusal, and the
// security-question answers. Reading is lenient: a missing or ill-typed member takes its
// default; only a sign-in without a valid token pair is refused.
#pragma once

#include "core/network/token_store.h"
#include "data/models/ordered_json.h"
#include "data/models/user.h"
#include "data/models/vip.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// The text elements of a JSON array whose trimmed form is not empty, in order and kept as
// they are; anything but an array gives an empty list.
QStringList readStringList(const QJsonValue& value);

// The account's device row that a sign-in occupies.
struct SessionDevice {
    QString id;
    QString type;
    QString name;

    static SessionDevice fromJson(const QJsonValue& value);
    // {"id", "type", "name"}, in this order.
    OrderedJsonObject toJson() const;

    friend bool operator==(const SessionDevice&, const SessionDevice&) = default;
};

// What a sign-in or a registration answers (an approved TV code too).
struct AuthSession {
    TokenPair tokens;
    SessionDevice device;
    AppUser user;
    VipStatus vip;
    bool needsSecurityQuestion = false;
    bool mustChangePassword = false;

    // Fails with the ApiException "BAD_RESPONSE" when the answer carries no valid pair.
    static AuthSession fromApi(const QJsonObject& answer);

    friend bool operator==(const AuthSession&, const AuthSession&) = default;
};

// The answer of the current user's check.
struct MeResult {
    AppUser user;
    VipStatus vip;
    bool needsSecurityQuestion = false;
    bool mustChangePassword = false;
    std::optional<QString> deviceRowId;
    std::optional<QString> deviceType;

    static MeResult fromJson(const QJsonObject& answer);

    friend bool operator==(const MeResult&, const MeResult&) = default;
};

// One row of the account's device list.
struct AuthDevice {
    QString id;
    QString type;  // "phone", "tv" or "desktop"
    QString platform;
    QString name;
    QString appVersion;
    std::optional<QDateTime> lastSeenAt;  // UTC
    std::optional<QDateTime> createdAt;   // UTC
    bool current = false;                 // the device that asks

    static AuthDevice fromJson(const QJsonValue& value);

    friend bool operator==(const AuthDevice&, const AuthDevice&) = default;
};

// A device named by a device-limit refusal.
struct ExistingDevice {
    QString type;
    QString name;
    QString platform;
    std::optional<QDateTime> lastSeenAt;  // UTC

    static ExistingDevice fromJson(const QJsonValue& value);

    friend bool operator==(const ExistingDevice&, const ExistingDevice&) = default;
};

// Of the array's first 10 elements, the objects of the three device kinds.
QList<ExistingDevice> existingDevicesFromJson(const QJsonValue& value);

struct SecurityQuestionInfo {
    std::optional<QString> question;  // none: the account has none yet
    QStringList suggestions;

    static SecurityQuestionInfo fromJson(const QJsonObject& answer);

    friend bool operator==(const SecurityQuestionInfo&, const SecurityQuestionInfo&) = default;
};

struct ForgotQuestion {
    QString question;

    static ForgotQuestion fromJson(const QJsonObject& answer);

    friend bool operator==(const ForgotQuestion&, const ForgotQuestion&) = default;
};

struct ChangePasswordResult {
    int otherDevicesSignedOut = 0;  // how many other devices the service signed out

    friend bool operator==(const ChangePasswordResult&, const ChangePasswordResult&) = default;
};

// The questions offered when the service gives none, in this order.
QStringList builtInSuggestedQuestions();

}  // namespace kx

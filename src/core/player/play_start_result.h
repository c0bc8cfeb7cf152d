// The outcome of asking the service to play: a grant, or why not (a VIP plan is needed,
// the account already plays on another device, another failure), or the viewer declined.
#pragma once

#include "core/player/play_grant.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace kx {

class ApiException;

// The device that already plays on the account.
struct OtherDevice {
    std::optional<QString> id;  // its row id on the service
    QString name;               // "Thiết bị khác" when the service names none
    std::optional<QString> type;
    std::optional<QString> platform;

    // Never fails: a value that is not an object reads as an empty object.
    static OtherDevice fromJson(const QJsonValue& value);

    bool operator==(const OtherDevice&) const = default;
};

struct PlayStartOk {
    PlayGrant grant;
    bool operator==(const PlayStartOk&) const = default;
};

struct PlayStartFailed {
    QString code;
    QString message;
    int status = 0;  // 0 when no answer came
    std::optional<qint64> retryAfterSec;
    bool operator==(const PlayStartFailed&) const = default;
};

struct PlayStartVipRequired {
    QString message;
    std::optional<QDateTime> vipExpiresAt;
    bool operator==(const PlayStartVipRequired&) const = default;
};

struct PlayStartTooManyStreams {
    OtherDevice otherDevice;
    QString message;
    bool operator==(const PlayStartTooManyStreams&) const = default;
};

// The viewer declined before the engine opened.
struct PlayStartCancelled {
    bool operator==(const PlayStartCancelled&) const = default;
};

using PlayStartResult =
    std::variant<PlayStartOk, PlayStartFailed, PlayStartVipRequired, PlayStartTooManyStreams, PlayStartCancelled>;

// A 2xx answer: PlayStartOk with its grant, or PlayStartFailed "BAD_RESPONSE" when the
// answer holds no usable grant.
PlayStartResult playStartResultOfAnswer(const QJsonObject& answer);
// A service error: "VIP_REQUIRED" and "TOO_MANY_STREAMS" get their own cases, any other
// code PlayStartFailed with its code, message, status and retry hint.
PlayStartResult playStartResultOfError(const ApiException& error);
// The result of a play request. Only service errors become results; any other failure
// of the call propagates.
QCoro::Task<PlayStartResult> playStartResultOf(QCoro::Task<QJsonObject> call);

}  // namespace kx

/*
 * Sorts the end of a play request into one result value. The coroutine awaits the call and passes
 * the answer or the caught service error to one of two plain functions, which can also be used
 * without a call. Neither of them gives the cancelled result.
 */
#include "core/player/play_start_result.h"

#include "core/network/api_exception.h"
#include "data/models/json_date.h"

#include <QJsonObject>

namespace kx {

namespace {

// An empty text is kept as a value here, unlike for the id, where it counts as none.
std::optional<QString> otherDeviceText(const QJsonValue& value) {
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

}  // namespace

OtherDevice OtherDevice::fromJson(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    OtherDevice device;
    const QJsonValue id = object.value(QLatin1String("id"));
    if (id.isString() && !id.toString().isEmpty())
        device.id = id.toString();
    const QJsonValue name = object.value(QLatin1String("name"));
    device.name = name.isString() ? name.toString().trimmed() : QString();
    // Tested after trimming, so a name of only spaces also gets the fallback.
    if (device.name.isEmpty())
        device.name = QStringLiteral("Thiết bị khác");
    device.type = otherDeviceText(object.value(QLatin1String("type")));
    device.platform = otherDeviceText(object.value(QLatin1String("platform")));
    return device;
}

PlayStartResult playStartResultOfAnswer(const QJsonObject& answer) {
    if (std::optional<PlayGrant> grant = PlayGrant::fromJson(answer))
        return PlayStartOk{std::move(*grant)};
    const ApiException invalid = ApiException::invalidResponse();
    return PlayStartFailed{invalid.code(), invalid.message(), 0, std::nullopt};
}

PlayStartResult playStartResultOfError(const ApiException& error) {
    // The codes are matched exactly; the extra facts for these two cases come from the error's
    // details.
    if (error.code() == QLatin1String("VIP_REQUIRED"))
        return PlayStartVipRequired{error.message(), jDate(error.details().value(QLatin1String("vipExpiresAt")))};
    if (error.code() == QLatin1String("TOO_MANY_STREAMS"))
        return PlayStartTooManyStreams{OtherDevice::fromJson(error.details().value(QLatin1String("otherDevice"))),
                                       error.message()};
    return PlayStartFailed{error.code(), error.message(), error.statusCode().value_or(0), error.retryAfterSec()};
}

QCoro::Task<PlayStartResult> playStartResultOf(QCoro::Task<QJsonObject> call) {
    QJsonObject answer;
    try {
        // The await has to stand inside the try, because a failure of the task is thrown here. The
        // move is needed since a QCoro task cannot be copied.
        answer = co_await std::move(call);
    } catch (const ApiException& error) {
        co_return playStartResultOfError(error);
    }
    co_return playStartResultOfAnswer(answer);
}

}  // namespace kx

/*
 * Turns the JSON of authentication answers into records, and a session's device back into JSON.
 * Small helpers read the members and replace ill-typed ones with defaults, so a partly broken
 * answer still gives a record. AuthSession::fromApi is the exception: it throws before filling
 * anything when the token pair is not valid. Lists are filtered element by element, so a bad entry
 * does not discard its neighbours.
 */
#include "services/session/auth_models.h"

#include "core/network/api_exception.h"
#include "data/models/account_json.h"
#include "data/models/json_date.h"
#include "data/models/json_fields.h"

#include <QJsonArray>

namespace kx {

namespace {

constexpr qsizetype authMaxExistingDevices = 10;

// A missing, null or ill-typed object becomes an empty one, so the readers below need no branch of
// their own for it.
QJsonObject authMapOf(const QJsonValue& value) {
    return value.isObject() ? value.toObject() : QJsonObject();
}

// A date-time text in UTC; none for anything else.
std::optional<QDateTime> authUtcDate(const QJsonValue& value) {
    const std::optional<QDateTime> time = jDate(value);
    return time ? std::optional(time->toUTC()) : std::nullopt;
}

// Only a JSON true counts. 1 and "true" read as false, so an ill-typed flag cannot demand a
// password change.
bool authIsTrue(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

QString authText(const QJsonObject& object, const char* key) {
    return json::textOnly(json::at(object, key));
}

bool authIsDeviceKind(const QString& type) {
    return type == QLatin1String("phone") || type == QLatin1String("tv") || type == QLatin1String("desktop");
}

}  // namespace

QStringList readStringList(const QJsonValue& value) {
    QStringList texts;
    if (!value.isArray())
        return texts;
    for (const QJsonValue element : value.toArray()) {
        // Trimming serves the test alone: " a " is kept with its blanks, "   " is dropped, and
        // elements that are not strings are skipped.
        if (element.isString() && !element.toString().trimmed().isEmpty())
            texts.append(element.toString());
    }
    return texts;
}

SessionDevice SessionDevice::fromJson(const QJsonValue& value) {
    const QJsonObject object = authMapOf(value);
    // The values are placed by position. All three fields are QStrings, so reordering them in the
    // struct would still compile and silently swap them.
    return {authText(object, "id"), authText(object, "type"), authText(object, "name")};
}

OrderedJsonObject SessionDevice::toJson() const {
    OrderedJsonObject object;
    // The order of the inserts is the order of the keys. A QJsonObject would sort them as id,
    // name, type.
    object.insert(QLatin1String("id"), id).insert(QLatin1String("type"), type).insert(QLatin1String("name"), name);
    return object;
}

AuthSession AuthSession::fromApi(const QJsonObject& answer) {
    // Without tokens the session could make no signed-in call, so this is checked before the
    // lenient reading. authErrorText answers "BAD_RESPONSE" with its generic sentence, so the
    // message given here does not reach the user that way.
    const std::optional<TokenPair> tokens = TokenPair::fromApi(answer);
    if (!tokens)
        throw ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi đăng nhập không hợp lệ."));
    AuthSession session;
    session.tokens = *tokens;
    session.device = SessionDevice::fromJson(json::at(answer, "device"));
    session.user = AppUser::fromJson(json::at(answer, "user"));
    session.vip = VipStatus::fromJson(json::at(answer, "vip"));
    session.needsSecurityQuestion = authIsTrue(json::at(answer, "needsSecurityQuestion"));
    session.mustChangePassword = authIsTrue(json::at(answer, "mustChangePassword"));
    return session;
}

MeResult MeResult::fromJson(const QJsonObject& answer) {
    const QJsonObject device = authMapOf(json::at(answer, "device"));
    MeResult result;
    result.user = AppUser::fromJson(json::at(answer, "user"));
    result.vip = VipStatus::fromJson(json::at(answer, "vip"));
    result.needsSecurityQuestion = authIsTrue(json::at(answer, "needsSecurityQuestion"));
    result.mustChangePassword = authIsTrue(json::at(answer, "mustChangePassword"));
    // These two are optional, so an answer without a device leaves them unset, where SessionDevice
    // would hold empty texts.
    result.deviceRowId = account_json::jStrOrNull(json::at(device, "id"));
    result.deviceType = account_json::jStrOrNull(json::at(device, "type"));
    return result;
}

AuthDevice AuthDevice::fromJson(const QJsonValue& value) {
    const QJsonObject object = authMapOf(value);
    AuthDevice device;
    device.id = authText(object, "id");
    device.type = authText(object, "type");
    device.platform = authText(object, "platform");
    device.name = authText(object, "name");
    device.appVersion = authText(object, "appVersion");
    device.lastSeenAt = authUtcDate(json::at(object, "lastSeenAt"));
    device.createdAt = authUtcDate(json::at(object, "createdAt"));
    device.current = authIsTrue(json::at(object, "current"));
    return device;
}

ExistingDevice ExistingDevice::fromJson(const QJsonValue& value) {
    const QJsonObject object = authMapOf(value);
    // Filled by position in the order type, name, platform, which differs from the member order of
    // AuthDevice.
    return {authText(object, "type"), authText(object, "name"), authText(object, "platform"),
            authUtcDate(json::at(object, "lastSeenAt"))};
}

QList<ExistingDevice> existingDevicesFromJson(const QJsonValue& value) {
    QList<ExistingDevice> devices;
    if (!value.isArray())
        return devices;
    const QJsonArray array = value.toArray();
    // The limit counts elements looked at, not devices kept: with 12 elements, two of an unknown
    // kind among the first 10, the result holds 8.
    for (qsizetype i = 0; i < array.size() && i < authMaxExistingDevices; ++i) {
        const QJsonValue element = array.at(i);
        // The kind is checked here because ExistingDevice::fromJson takes any text as type. The
        // single "existingDevice" of a DeviceLimitException skips this check, so its type may be
        // something else.
        if (element.isObject() && authIsDeviceKind(json::textOnly(element.toObject().value(QLatin1String("type")))))
            devices.append(ExistingDevice::fromJson(element));
    }
    return devices;
}

SecurityQuestionInfo SecurityQuestionInfo::fromJson(const QJsonObject& answer) {
    // The built-in questions are not filled in here, so missing suggestions stay an empty list.
    return {account_json::jStrOrNull(json::at(answer, "question")), readStringList(json::at(answer, "suggestions"))};
}

ForgotQuestion ForgotQuestion::fromJson(const QJsonObject& answer) {
    return {authText(answer, "question")};
}

QStringList builtInSuggestedQuestions() {
    return {
        QStringLiteral("Tên con vật nuôi đầu tiên của bạn?"),
        QStringLiteral("Tên trường tiểu học của bạn?"),
        QStringLiteral("Biệt danh hồi nhỏ của bạn?"),
        QStringLiteral("Tên người bạn thân nhất hồi nhỏ?"),
        QStringLiteral("Nơi sinh của mẹ bạn?"),
        QStringLiteral("Nhân vật hoạt hình đầu tiên bạn thích?"),
        QStringLiteral("Món ăn bạn ghét nhất?"),
    };
}

}  // namespace kx

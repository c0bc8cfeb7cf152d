#include "devservice/auth_routes.h"

#include "devservice/account_store.h"

namespace devservice {

namespace {

QByteArray bearerOf(const DevRequest& request) {
    const QByteArray header = request.header("authorization");
    const QByteArray prefix = "Bearer ";
    return header.startsWith(prefix) ? header.mid(prefix.size()) : QByteArray();
}

}  // namespace

QJsonObject DevAuth::Pair::toJson() const {
    return {{QStringLiteral("accessToken"), accessToken},
            {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("accessExpiresAt"), isoUtc(accessExpiresAt)},
            {QStringLiteral("refreshExpiresAt"), isoUtc(refreshExpiresAt)}};
}

DevAuth::DevAuth(DevService& service) {
    service.route("POST", QStringLiteral("/api/v1/auth/refresh"),
                  [this](const DevRequest& request) { return refresh(request); });
    service.route("GET", QStringLiteral("/api/v1/me"), [this](const DevRequest& request) { return me(request); });
    service.route("POST", QStringLiteral("/api/v1/auth/change-password"),
                  [this](const DevRequest& request) { return changePassword(request); });
}

DevAuth::Pair DevAuth::issue() {
    ++m_issued;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Pair pair{QStringLiteral("access-%1").arg(m_issued), QStringLiteral("refresh-%1").arg(m_issued),
              now.addSecs(accessLifetime.count()), now.addSecs(refreshLifetime.count())};
    m_current = pair;
    m_accessExpired = false;
    return pair;
}

DevReply DevAuth::refresh(const DevRequest& request) {
    ++m_refreshCalls;
    const QJsonObject body = request.jsonBody();
    const QString refreshToken = body.value(QStringLiteral("refreshToken")).toString();
    DevReply reply;
    if (refreshToken.isEmpty() || body.value(QStringLiteral("deviceId")).toString().isEmpty()) {
        reply = DevReply::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Thiếu mã làm mới hoặc mã thiết bị."));
    } else if (!m_current || refreshToken != m_current->refreshToken) {
        reply = DevReply::error(401, QStringLiteral("SESSION_REVOKED"),
                                QStringLiteral("Phiên đăng nhập đã kết thúc. Vui lòng đăng nhập lại."));
    } else {
        ++m_refreshesIssued;
        reply = DevReply::json(issue().toJson());
    }
    reply.delayMs = static_cast<int>(refreshDelay.count());
    return reply;
}

std::optional<DevReply> DevAuth::bearerRefusal(const DevRequest& request) const {
    const QByteArray token = bearerOf(request);
    if (token.isEmpty())
        return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
    if (!m_current || QString::fromUtf8(token) != m_current->accessToken || m_accessExpired)
        return DevReply::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Phiên đăng nhập đã hết hạn."));
    return std::nullopt;
}

DevReply DevAuth::me(const DevRequest& request) const {
    if (std::optional<DevReply> refusal = bearerRefusal(request))
        return *refusal;
    return DevReply::json(QJsonObject{{QStringLiteral("id"), 1},
                                      {QStringLiteral("name"), QStringLiteral("Khán giả thử")},
                                      {QStringLiteral("email"), QStringLiteral("khangia@example.vn")}});
}

DevReply DevAuth::changePassword(const DevRequest& request) {
    DevReply reply;
    const QJsonObject body = request.jsonBody();
    const QString newPassword = body.value(QStringLiteral("newPassword")).toString();
    if (std::optional<DevReply> refusal = bearerRefusal(request)) {
        reply = *refusal;
    } else if (body.value(QStringLiteral("currentPassword")).toString() != password) {
        reply = DevReply::error(400, QStringLiteral("WRONG_PASSWORD"), QStringLiteral("Mật khẩu hiện tại không đúng."));
    } else if (newPassword.size() < 8) {
        reply = DevReply::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Mật khẩu mới cần ít nhất 8 ký tự."));
    } else {
        password = newPassword;
        QJsonObject answer = issue().toJson();
        answer.insert(QStringLiteral("otherDevicesSignedOut"), 0);
        reply = DevReply::json(answer);
    }
    reply.delayMs = static_cast<int>(changePasswordDelay.count());
    return reply;
}

}  // namespace devservice

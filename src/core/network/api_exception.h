// The one error value of service calls: a machine code, a Vietnamese message that screens
// show unchanged, the HTTP status when an answer arrived, and the other members of the
// service's error object. Feature code may derive its own service errors from it.
#pragma once

#include "platform/async/user_facing_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace kx::http {
class HttpFailure;
}

namespace kx {

class ApiException : public std::runtime_error, public UserFacingError {
public:
    ApiException(QString code, QString message, std::optional<int> statusCode = std::nullopt,
                 QJsonObject details = {});

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // The service's error object without its "code" and "message".
    const QJsonObject& details() const { return m_details; }

    // The service is out of reach (as opposed to refusing).
    bool isNetwork() const;
    // The details' "retryAfterSec" when it is a JSON number, its fraction dropped.
    std::optional<qint64> retryAfterSec() const;

    // "ApiException(<status or null> <code>: <message>)", for logs.
    QString toString() const;
    QString userMessage() const override { return m_message; }

    // The error for a failure of the HTTP client. A failure caused by an ApiException
    // (an interceptor's refusal) gives that exception back (as a copy of its base part;
    // throwFromHttpFailure keeps a derived type).
    static ApiException fromHttpFailure(const http::HttpFailure& failure);
    // Throws what fromHttpFailure gives, rethrowing a carried ApiException as it is.
    [[noreturn]] static void throwFromHttpFailure(const http::HttpFailure& failure);
    // Reads a service error body {"error": {"code", "message", ...}}; none when the body
    // has no such error object or its code is not a text.
    static std::optional<ApiException> fromBody(const QJsonValue& body, std::optional<int> statusCode);

    // The message for an error answer without a readable error object.
    static QString statusFallbackMessage(std::optional<int> statusCode);

    // Errors the client makes itself.
    static ApiException timeout();
    static ApiException network();
    static ApiException badCertificate();
    static ApiException cancelled();
    static ApiException invalidResponse();
    static ApiException unauthorized();

private:
    QString m_code;
    QString m_message;
    std::optional<int> m_statusCode;
    QJsonObject m_details;
};

}  // namespace kx

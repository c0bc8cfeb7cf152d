// A failed request, as the HTTP client reports it: the kind of failure, the request, the
// answer when one arrived, and the error an interceptor raised, if that was the cause.
#pragma once

#include "platform/http/http_response.h"
#include "platform/http/request_options.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace kx::http {

enum class HttpFailureKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,  // the server's certificate was refused
    badResponse,     // an answer whose status is not a success
    cancel,
    connectionError,
    unknown,
};

QString toString(HttpFailureKind kind);

// The error a failure carries when the answer's body passed the request's limit
// (RequestOptions::maxBodyBytes); the failure's kind stays "unknown".
class AnswerTooLong : public std::runtime_error {
public:
    explicit AnswerTooLong(qint64 limit);
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
};

class HttpFailure : public std::exception {
public:
    HttpFailure(HttpFailureKind kind, RequestOptions request, QString message = {},
                std::optional<HttpResponse> response = std::nullopt, std::exception_ptr error = nullptr);

    HttpFailureKind kind() const { return m_kind; }
    const RequestOptions& request() const { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    // The error that caused the failure (raised by an interceptor), if any.
    const std::exception_ptr& error() const { return m_error; }
    const QString& message() const { return m_message; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HttpFailureKind m_kind;
    RequestOptions m_request;
    QString m_message;
    std::optional<HttpResponse> m_response;
    std::exception_ptr m_error;
    std::string m_what;
};

// Whether the request failed because its answer's body passed the request's limit.
bool isAnswerTooLong(const HttpFailure& failure);

}  // namespace kx::http

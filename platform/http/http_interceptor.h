// Interceptors see every request of a client on its way out, every answer on its way
// back and every failure. Each stage hands on what it got (possibly changed), or ends
// the request there with an answer or a failure that goes to the caller directly.
#pragma once

#include "platform/async/completion.h"
#include "platform/http/http_failure.h"
#include "platform/http/http_response.h"
#include "platform/http/request_options.h"

#include <QCoro/QCoroTask>

#include <variant>

namespace kx::http {

// Hand on to the following interceptors (and then the transport or the caller).
template <typename T>
struct Next {
    T value;
};
// End the request here with this answer.
struct Resolve {
    HttpResponse response;
};
// End the request here with this failure.
struct Reject {
    HttpFailure failure;
};

using RequestStep = std::variant<Next<RequestOptions>, Resolve, Reject>;
using ResponseStep = std::variant<Next<HttpResponse>, Resolve, Reject>;
using ErrorStep = std::variant<Next<HttpFailure>, Resolve, Reject>;

// An interceptor whose stages may run for many requests at once. An exception thrown
// from a stage fails the request (carried in an HttpFailure of kind unknown, unless it
// is an HttpFailure itself) and goes to the caller directly.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    virtual QCoro::Task<RequestStep> onRequest(RequestOptions request);
    virtual QCoro::Task<ResponseStep> onResponse(HttpResponse response);
    virtual QCoro::Task<ErrorStep> onError(HttpFailure failure);
};

// An interceptor whose every stage handles one request at a time, in arrival order: the
// next one enters a stage only after the one before has been handed on, answered or
// refused there. Derived classes override the handle* stages.
class QueuedInterceptor : public HttpInterceptor {
public:
    QCoro::Task<RequestStep> onRequest(RequestOptions request) final;
    QCoro::Task<ResponseStep> onResponse(HttpResponse response) final;
    QCoro::Task<ErrorStep> onError(HttpFailure failure) final;

protected:
    virtual QCoro::Task<RequestStep> handleRequest(RequestOptions request);
    virtual QCoro::Task<ResponseStep> handleResponse(HttpResponse response);
    virtual QCoro::Task<ErrorStep> handleError(HttpFailure failure);

private:
    TurnQueue m_requests;
    TurnQueue m_responses;
    TurnQueue m_errors;
};

}  // namespace kx::http

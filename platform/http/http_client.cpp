/*
 * Runs each request through the request stages, the transport, and then either the response or the
 * error stages. An interceptor can pass a value on, resolve with an answer or reject, and the last
 * two end the whole run at once. Errors that are not already an HttpFailure are wrapped into one,
 * so callers handle a single type. The client itself only holds the options, interceptors and
 * transport that a run starts from.
 */
#include "platform/http/http_client.h"

#include <exception>

namespace kx::http {

namespace {

using Interceptors = std::vector<std::shared_ptr<HttpInterceptor>>;

// Rethrowing is the way to learn the type behind an exception_ptr. An HttpFailure comes back
// unchanged; anything else becomes kind "unknown" and keeps the first error inside.
HttpFailure asFailure(std::exception_ptr error, const RequestOptions& request) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure& failure) {
        return failure;
    } catch (...) {
        return HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("an interceptor failed"), std::nullopt,
                           std::current_exception());
    }
}

// What one stage gave: the value handed on past the last interceptor, or an answer one
// of them resolved with.
template <typename T>
struct StageOutcome {
    // Exactly one of the two is set in each outcome runStage returns, so callers test `resolved`
    // and otherwise take `next`.
    std::optional<T> next;
    std::optional<HttpResponse> resolved;
};

// Runs one stage through every interceptor in order. A rejection, or an error thrown by
// an interceptor, is thrown from here: it goes to the caller directly.
template <typename T, typename Call>
QCoro::Task<StageOutcome<T>> runStage(Interceptors interceptors, T value, RequestOptions request, Call call) {
    for (const auto& interceptor : interceptors) {
        std::exception_ptr thrown;
        std::optional<std::variant<Next<T>, Resolve, Reject>> step;
        try {
            // The value is moved into the interceptor and is only usable again once a Next hands
            // one back.
            step = co_await call(*interceptor, std::move(value));
        } catch (...) {
            thrown = std::current_exception();
        }
        if (thrown)
            throw asFailure(thrown, request);
        if (auto* next = std::get_if<Next<T>>(&*step)) {
            value = std::move(next->value);
            continue;
        }
        if (auto* resolve = std::get_if<Resolve>(&*step))
            co_return StageOutcome<T>{std::nullopt, std::move(resolve->response)};
        throw std::get<Reject>(std::move(*step)).failure;
    }
    co_return StageOutcome<T>{std::move(value), std::nullopt};
}

QCoro::Task<HttpResponse> run(Interceptors interceptors, std::shared_ptr<HttpTransport> transport,
                              RequestOptions request, QIODevice* sink) {
    // The request goes in twice: once as the value interceptors may change, once as the copy named
    // in a failure if one of them throws.
    StageOutcome<RequestOptions> sending =
        co_await runStage(interceptors, request, request, [](HttpInterceptor& interceptor, RequestOptions value) {
            return interceptor.onRequest(std::move(value));
        });
    // An answer given here skips the transport and the response stages.
    if (sending.resolved)
        co_return std::move(*sending.resolved);
    request = std::move(*sending.next);

    std::optional<HttpResponse> response;
    // co_await may not stand in a catch handler, so the failure is stored and the error stages run
    // after the try block.
    std::optional<HttpFailure> failure;
    try {
        response = co_await transport->send(request, sink);
    } catch (...) {
        failure = asFailure(std::current_exception(), request);
    }
    if (response && !request.statusIsSuccess(response->statusCode)) {
        // A refused 404 becomes a badResponse with message "status 404", and the answer travels
        // inside the failure.
        failure = HttpFailure(HttpFailureKind::badResponse, request,
                              QStringLiteral("status %1").arg(response->statusCode), std::move(response));
        // A moved-from optional still holds a value, so it is emptied explicitly.
        response.reset();
    }

    if (failure) {
        StageOutcome<HttpFailure> failing =
            co_await runStage(interceptors, *failure, request, [](HttpInterceptor& interceptor, HttpFailure value) {
                return interceptor.onError(std::move(value));
            });
        // An error stage can turn the failure into an answer, which then does not pass through the
        // response stages.
        if (failing.resolved)
            co_return std::move(*failing.resolved);
        throw std::move(*failing.next);
    }

    StageOutcome<HttpResponse> answering =
        co_await runStage(interceptors, *response, request, [](HttpInterceptor& interceptor, HttpResponse value) {
            return interceptor.onResponse(std::move(value));
        });
    co_return std::move(answering.resolved ? *answering.resolved : *answering.next);
}

}  // namespace

HttpClient::HttpClient(BaseOptions options, std::shared_ptr<HttpTransport> transport)
    : m_options(std::move(options)), m_transport(std::move(transport)) {}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    // Each run works on its own copy of this list, so an interceptor added now affects later
    // requests only.
    m_interceptors.push_back(std::move(interceptor));
}

// Copies the options as they are now; changing them later leaves a prepared request alone.
RequestOptions HttpClient::prepare(const QByteArray& method, const QString& path) const {
    RequestOptions request;
    request.method = method;
    request.baseUrl = m_options.baseUrl;
    request.path = path;
    request.headers = m_options.headers;
    request.timeouts = m_options.timeouts;
    request.redirects = m_options.redirects;
    request.responseType = m_options.responseType;
    request.validateStatus = m_options.validateStatus;
    request.maxBodyBytes = m_options.maxBodyBytes;
    return request;
}

// The interceptors and the transport are copied into the request's frame, so the
// request finishes even if the client goes away meanwhile.
QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions request) {
    return run(m_interceptors, m_transport, std::move(request), nullptr);
}

// The sink is passed on as a plain pointer and is not owned here, so it must outlive the task.
QCoro::Task<HttpResponse> HttpClient::download(RequestOptions request, QIODevice* sink) {
    return run(m_interceptors, m_transport, std::move(request), sink);
}

QString byteRangeFrom(qint64 offset) { return QStringLiteral("bytes=%1-").arg(offset); }

}  // namespace kx::http

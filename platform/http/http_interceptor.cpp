/*
 * Supplies stages that pass on unchanged what they got, and the queueing that lets requests
 * through a stage one by one. A queued stage takes its place before its first wait, awaits the
 * place ahead and then runs its handle* method. Requests, answers and failures queue separately,
 * so none holds back another kind.
 */
#include "platform/http/http_interceptor.h"

namespace kx::http {

QCoro::Task<RequestStep> HttpInterceptor::onRequest(RequestOptions request) {
    co_return Next<RequestOptions>{std::move(request)};
}

QCoro::Task<ResponseStep> HttpInterceptor::onResponse(HttpResponse response) {
    co_return Next<HttpResponse>{std::move(response)};
}

QCoro::Task<ErrorStep> HttpInterceptor::onError(HttpFailure failure) {
    co_return Next<HttpFailure>{std::move(failure)};
}

QCoro::Task<RequestStep> QueuedInterceptor::onRequest(RequestOptions request) {
    // The place is a local of the coroutine, so it lasts until the awaited handler has ended, by
    // an exception too.
    TurnQueue::Place place = m_requests.enter();
    co_await *place.previous;
    co_return co_await handleRequest(std::move(request));
}

QCoro::Task<ResponseStep> QueuedInterceptor::onResponse(HttpResponse response) {
    TurnQueue::Place place = m_responses.enter();
    co_await *place.previous;
    co_return co_await handleResponse(std::move(response));
}

QCoro::Task<ErrorStep> QueuedInterceptor::onError(HttpFailure failure) {
    TurnQueue::Place place = m_errors.enter();
    co_await *place.previous;
    co_return co_await handleError(std::move(failure));
}

// By default a queued stage hands on what it got, as a plain one does.
QCoro::Task<RequestStep> QueuedInterceptor::handleRequest(RequestOptions request) {
    // Names the base outright: a virtual call would enter the queue again behind this very
    // request.
    return HttpInterceptor::onRequest(std::move(request));
}

QCoro::Task<ResponseStep> QueuedInterceptor::handleResponse(HttpResponse response) {
    return HttpInterceptor::onResponse(std::move(response));
}

QCoro::Task<ErrorStep> QueuedInterceptor::handleError(HttpFailure failure) {
    return HttpInterceptor::onError(std::move(failure));
}

}  // namespace kx::http

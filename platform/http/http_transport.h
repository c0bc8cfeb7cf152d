// What carries a request over the network once the interceptors are done with it. A
// client has one transport; a transport may choose, per request, among others (say, a
// pinned and a plain one).
#pragma once

#include "platform/http/http_response.h"
#include "platform/http/request_options.h"

#include <QCoro/QCoroTask>

class QIODevice;

namespace kx::http {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Sends the request and gives its answer, whatever the status (redirects followed as
    // the request's policy says); fails with HttpFailure when no usable answer came.
    // With a `sink`, a successful answer's body is written there as it arrives instead
    // of being kept in the response.
    virtual QCoro::Task<HttpResponse> send(RequestOptions request, QIODevice* sink) = 0;

    // Closes the transport's connections; `force` also ends the requests in flight.
    virtual void close(bool force) = 0;
};

}  // namespace kx::http

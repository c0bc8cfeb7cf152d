// The transport over Qt's network access: one connection pool under one TLS trust.
// Every request goes out with Qt's own redirect handling off (redirects are followed
// here, as the request's policy says), without cookies, over HTTP/1.1, and only for
// the http and https schemes.
#pragma once

#include "platform/http/cancel_token.h"
#include "platform/http/http_transport.h"
#include "platform/http/response_stream.h"
#include "platform/http/tls_trust.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

namespace kx::http {

class StreamThread;

class NetworkTransport final : public HttpTransport, public StreamingTransport {
public:
    explicit NetworkTransport(TlsTrust trust = TlsTrust::platform());
    ~NetworkTransport() override;

    QCoro::Task<HttpResponse> send(RequestOptions request, QIODevice* sink) override;
    void close(bool force) override;
    // The answer's head first, then its body as the caller pulls it (network_stream.cpp).
    QCoro::Task<std::unique_ptr<ResponseStream>> stream(RequestOptions request, StreamOptions options) override;

    const TlsTrust& trust() const { return m_trust; }

    // Sends through `manager` from now on instead of a pool of its own: tests give one
    // whose replies come without a network.
    void useManager(std::unique_ptr<QNetworkAccessManager> manager);

private:
    // The pool and the TLS configurations are made on first use.
    QNetworkAccessManager& manager();
    const QSslConfiguration& sslConfiguration();
    // The trust's added roots alone, for a send() under a trust that also lists the
    // platform's roots, until a handshake has needed those (see send()).
    const QSslConfiguration& addedRootsConfiguration();
    // Under a trust that lists the platform's roots, a first request waits here for their
    // read on a worker, so that the calling thread does not block on it in wireRequest.
    QCoro::Task<> platformRootsRead();
    // The request as it goes on the wire: Qt's redirects, cookies, credential reuse and
    // HTTP/2 off, this transport's TLS trust (its added roots alone with
    // `addedRootsOnly`), the headers and the body's content type.
    QNetworkRequest wireRequest(const QUrl& url, const HttpHeaders& headers, const QByteArray& contentType,
                                bool addedRootsOnly = false);

    // One exchange of a stream on this thread, redirects not followed (network_stream.cpp).
    QCoro::Task<std::unique_ptr<ResponseStream>> openHop(QNetworkRequest wire, RequestOptions request, QByteArray body,
                                                         bool sendBody, qint64 readBufferBytes, ResponseHead head);
    // Started on the first stream that asks for it.
    std::shared_ptr<StreamThread> streamThread();

    TlsTrust m_trust;
    std::optional<QSslConfiguration> m_sslConfiguration;
    std::optional<QSslConfiguration> m_addedRootsConfiguration;
    // A handshake failed under the added roots alone: every request lists them all now.
    bool m_platformRootsNeeded = false;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::shared_ptr<StreamThread> m_streamThread;
    // Cancelled by close(true): ends the requests in flight.
    CancelToken m_closing;
};

}  // namespace kx::http

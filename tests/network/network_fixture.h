// Shared pieces of the network tests: the stand-in service over TLS with this run's CA,
// a transport that trusts that CA, a token store in memory, and listeners that accept connections but never
// answer (for connect and send time-outs).
#pragma once

#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpServer>

#include <memory>
#include <optional>

namespace kxtest {

// A token store over an in-memory key store, nobody signed in.
inline std::shared_ptr<kx::TokenStore> memoryTokenStore() {
    return std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
}

// Stores a pair with the access token `access` and no expiry, so it is sent as it is
// until the service says it expired.
inline void storeAccessToken(kx::TokenStore& tokens, const QString& access) {
    await(tokens.save({access, QStringLiteral("refresh-of-") + access, std::nullopt, std::nullopt}));
}

inline std::shared_ptr<kx::http::NetworkTransport> testTransport() {
    return std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(testTls().ca));
}

// A stand-in service on a free port, over TLS unless `tls` is false.
inline std::unique_ptr<devservice::DevService> startService(bool tls = true) {
    auto service = std::make_unique<devservice::DevService>(
        devservice::DevServiceOptions{.keysDir = tls ? testTls().keysDir : QString()});
    if (service->listen(0) == 0)
        throw std::runtime_error(service->errorString().toStdString());
    return service;
}

// A request with a JSON body to one of the stand-in's own routes ("/__payments/<code>",
// "/__bank"); the answer's status and body.
inline std::pair<int, QByteArray> callDevService(const devservice::DevService& service, const QByteArray& method,
                                                 const QString& path, const QByteArray& body = {}) {
    QNetworkRequest request(QUrl(service.origin() + path));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(testTls().ca);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
    if (!runUntil([&] { return reply->isFinished(); }))
        throw std::runtime_error("no answer from " + path.toStdString());
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Completes TCP connections in the kernel's backlog but never accepts them: a client
// connects, then hears nothing (no TLS handshake, nothing read once buffers are full).
class SilentListener {
public:
    SilentListener() {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen");
        m_server.pauseAccepting();
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// A port on which nothing listens.
inline quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace kxtest

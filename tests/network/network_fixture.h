// Shared pieces of the network tests: the stand-in service over TLS with this run's CA,
// a transport that trusts that CA, and listeners that accept connections but never
// answer (for connect and send time-outs).
#pragma once

#include "core/network/api_token_source.h"
#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <memory>
#include <optional>

namespace kxtest {

// A token store that holds what the test puts in it.
class FixedTokens : public kx::ApiTokenSource {
public:
    std::optional<QString> token;
    // A copy: QCoro 0.8 moves from a co_returned lvalue, which would empty the member.
    QCoro::Task<std::optional<QString>> accessToken() override { co_return std::optional<QString>(token); }
};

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

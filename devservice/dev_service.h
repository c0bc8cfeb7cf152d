// The stand-in service: an HTTP server on 127.0.0.1 that later parts fill with the
// service's routes and sample data.
#pragma once

#include <QHostAddress>
#include <QHttpServer>

#include <memory>

namespace devservice {

class DevService {
public:
    DevService();
    ~DevService();

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QHttpServer& server() { return *m_server; }

private:
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};

}  // namespace devservice

#include "devservice/dev_service.h"

namespace devservice {

DevService::DevService() : m_server(std::make_unique<QHttpServer>()) {}

DevService::~DevService() = default;

quint16 DevService::listen(quint16 port) {
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

}  // namespace devservice

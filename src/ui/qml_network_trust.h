// What QML itself fetches (an Image given a network address, such as the seek preview's
// sprite) goes out under the same TLS trust as every other request of the app: the
// platform's roots plus, in a development build, the local CA.
#pragma once

#include "platform/http/tls_trust.h"

#include <QQmlNetworkAccessManagerFactory>

#include <functional>

namespace kx {

class TrustedQmlNetworkFactory final : public QQmlNetworkAccessManagerFactory {
public:
    // The trust is asked for when a network manager is made, on the thread that uses it.
    explicit TrustedQmlNetworkFactory(std::function<http::TlsTrust()> trust);

    QNetworkAccessManager* create(QObject* parent) override;

private:
    std::function<http::TlsTrust()> m_trust;
};

// The factory every QML engine of the app is given: the app's platform trust.
TrustedQmlNetworkFactory& appQmlNetworkFactory();

}  // namespace kx

// The service client's HTTPS connections can be held to five built-in public roots, any
// other root (the operating system's included) refused. A switch read at every request
// turns this off; plain http is never pinned.
#pragma once

#include "platform/http/http_transport.h"
#include "platform/http/tls_trust.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace kx {

struct PinnedRoot {
    QString name;         // the root's common name
    QString note;         // which issuing chains it covers
    QString fingerprint;  // SHA-256 of the DER form, lowercase hex; for reference only
    QString pem;          // the certificate, compiled into the app's resources
};

// The built-in roots; only their PEM texts are used when connecting.
const QList<PinnedRoot>& pinnedRoots();

// A trust of the built-in roots alone, without the platform's roots.
http::TlsTrust pinnedSecurityContext();

// Whether pinning is on; asked for every request.
using PinningSwitch = std::function<bool()>;

// The transport of the app's service client: each request goes through the pinned
// transport when its address is https and the switch is on, else through the plain one.
class PinningSwitchAdapter final : public http::HttpTransport {
public:
    // Pinned to the built-in roots; the plain side has the platform's trust.
    explicit PinningSwitchAdapter(PinningSwitch pinSwitch);
    // With the two transports given (tests hold them to a CA of their own).
    PinningSwitchAdapter(PinningSwitch pinSwitch, std::shared_ptr<http::HttpTransport> pinned,
                         std::shared_ptr<http::HttpTransport> plain);

    // False for an address that is not https; else the switch, and true when it fails.
    bool pinsFor(const QUrl& address) const;

    QCoro::Task<http::HttpResponse> send(http::RequestOptions request, QIODevice* sink) override;
    void close(bool force) override;

private:
    PinningSwitch m_switch;
    std::shared_ptr<http::HttpTransport> m_pinned;
    std::shared_ptr<http::HttpTransport> m_plain;
};

}  // namespace kx

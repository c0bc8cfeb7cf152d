// The service client's HTTPS connections can be held to five built-in public roots, any
// other root (the operating system's included) refused. A switch read at every request
// turns this off; plain http is never pinned.
#pragma once

#include "platform/http/http_transport.h"
#include "platform/http/tls_trust.h"

#include <QFuture>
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
// The same trust, parsed once a process on a worker thread; the first call starts it.
QFuture<http::TlsTrust> readPinnedSecurityContext();

// Whether pinning is on; asked for every request.
using PinningSwitch = std::function<bool()>;

// The transport of the app's service client: each request goes through the pinned
// transport when its address is https and the switch is on, else through the plain one.
class PinningSwitchAdapter final : public http::HttpTransport {
public:
    // Pinned to the built-in roots; the plain side has the platform's trust. The pinned
    // transport is made for the first pinned request, once the roots are parsed.
    explicit PinningSwitchAdapter(PinningSwitch pinSwitch);
    // With the two transports given (tests hold them to a CA of their own).
    PinningSwitchAdapter(PinningSwitch pinSwitch, std::shared_ptr<http::HttpTransport> pinned,
                         std::shared_ptr<http::HttpTransport> plain);

    // False for an address that is not https; else the switch, and true when it fails.
    bool pinsFor(const QUrl& address) const;

    QCoro::Task<http::HttpResponse> send(http::RequestOptions request, QIODevice* sink) override;
    void close(bool force) override;

private:
    // Held apart from the adapter: a request waiting for the roots keeps it alive.
    struct PinnedSide {
        std::shared_ptr<http::HttpTransport> transport;
    };

    static QCoro::Task<http::HttpResponse> sendPinned(std::shared_ptr<PinnedSide> side, http::RequestOptions request,
                                                      QIODevice* sink);

    PinningSwitch m_switch;
    std::shared_ptr<PinnedSide> m_pinned = std::make_shared<PinnedSide>();
    std::shared_ptr<http::HttpTransport> m_plain;
};

}  // namespace kx

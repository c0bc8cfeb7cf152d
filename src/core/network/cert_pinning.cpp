/*
 * Chooses for each request between a transport that trusts a built-in list of root certificates
 * and a plain one. The roots are read from the resources and parsed once on a worker, and the
 * pinned transport is built from them when the first pinned request needs it. That transport sits
 * in a shared holder, so later requests reuse it without waiting.
 */
#include "core/network/cert_pinning.h"

#include "core/network/platform_transport.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/network_transport.h"

#include <QCoro/QCoroFuture>

#include <QFile>
#include <QLoggingCategory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcPinning, "kx.network.pinning")

QString resourceText(const QString& file) {
    QFile resource(QStringLiteral(":/pinned-roots/") + file);
    // A missing file is logged and gives an empty text, so the remaining roots are still read.
    if (!resource.open(QIODevice::ReadOnly)) {
        qCCritical(lcPinning) << "the built-in root" << file << "is missing from the resources";
        return {};
    }
    return QString::fromUtf8(resource.readAll());
}

}  // namespace

const QList<PinnedRoot>& pinnedRoots() {
    // Built on the first call and kept for the life of the process; C++ makes this initialisation
    // run once even when threads call together.
    static const QList<PinnedRoot> roots = {
        {QStringLiteral("ISRG Root X1"),
         QStringLiteral("Let's Encrypt RSA chains (R10 to R14) and the cross-signed Root YR"),
         QStringLiteral("96bcec06264976f37460779acf28c5a7cfe8a3c0aae11a8ffcee05c0bddf08c6"),
         resourceText(QStringLiteral("isrg-root-x1.pem"))},
        {QStringLiteral("ISRG Root X2"),
         QStringLiteral("Let's Encrypt ECDSA chains (E5 to E9) and the cross-signed Root YE"),
         QStringLiteral("69729b8e15a86efc177a57afb7171dfc64add28c2fca8cf1507e34453ccb1470"),
         resourceText(QStringLiteral("isrg-root-x2.pem"))},
        {QStringLiteral("ISRG Root YR"), QStringLiteral("Let's Encrypt generation Y RSA chains (YR1 to YR3)"),
         QStringLiteral("e57b7e6f150c419102e8d5c055729ff967b9d1a829bf00cec89ca604ebf4a86f"),
         resourceText(QStringLiteral("isrg-root-yr.pem"))},
        {QStringLiteral("ISRG Root YE"),
         QStringLiteral("Let's Encrypt generation Y ECDSA chains (YE1 to YE3), used by the service's own hosts"),
         QStringLiteral("e14ffcad5b0025731006caa43a121a22d8e9700f4fb9cf852f02a708aa5d5666"),
         resourceText(QStringLiteral("isrg-root-ye.pem"))},
        {QStringLiteral("GTS Root R4"),
         QStringLiteral("reserve: Google Trust Services ECDSA chains, for a host not served by Let's Encrypt"),
         QStringLiteral("71cca5391f9e794b04802530b363e121da8a3043bb26662fea4dca7fc951a4bd"),
         resourceText(QStringLiteral("gts-root-r4.pem"))},
    };
    return roots;
}

http::TlsTrust pinnedSecurityContext() {
    QList<QSslCertificate> certificates;
    for (const PinnedRoot& root : pinnedRoots())
        certificates += http::TlsTrust::certificatesFromPem(root.pem.trimmed().toUtf8());
    return http::TlsTrust::only(certificates);
}

QFuture<http::TlsTrust> readPinnedSecurityContext() {
    // The static future starts a single parse for the whole process. Its copies share one result,
    // so a caller that comes later gets the finished value.
    static const QFuture<http::TlsTrust> reading = runOnWorker([] { return pinnedSecurityContext(); });
    return reading;
}

PinningSwitchAdapter::PinningSwitchAdapter(PinningSwitch pinSwitch)
    : m_switch(std::move(pinSwitch)), m_plain(makePlatformTransport()) {}

PinningSwitchAdapter::PinningSwitchAdapter(PinningSwitch pinSwitch, std::shared_ptr<http::HttpTransport> pinned,
                                           std::shared_ptr<http::HttpTransport> plain)
    : m_switch(std::move(pinSwitch)), m_plain(std::move(plain)) {
    m_pinned->transport = std::move(pinned);
}

bool PinningSwitchAdapter::pinsFor(const QUrl& address) const {
    // Without TLS there is no certificate chain to check, so such an address takes the plain
    // transport whatever the switch says.
    if (address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    try {
        // Asked for each request, so a change applies from the next one. No switch at all means
        // pinned, and so does one that throws: only a clear false turns pinning off.
        return !m_switch || m_switch();
    } catch (...) {
        return true;
    }
}

QCoro::Task<http::HttpResponse> PinningSwitchAdapter::send(http::RequestOptions request, QIODevice* sink) {
    // The holder is passed as a shared pointer, so it outlives the wait for the roots even if the
    // adapter does not. The sink is a bare pointer and must stay valid until the task ends.
    if (pinsFor(request.uri()))
        return sendPinned(m_pinned, std::move(request), sink);
    return m_plain->send(std::move(request), sink);
}

QCoro::Task<http::HttpResponse> PinningSwitchAdapter::sendPinned(std::shared_ptr<PinnedSide> side,
                                                                 http::RequestOptions request, QIODevice* sink) {
    if (!side->transport) {
        // Parsing the roots (and loading the TLS library on a first parse) is left to a
        // worker; only this request waits for it.
        QFuture<http::TlsTrust> reading = readPinnedSecurityContext();
        const http::TlsTrust trust = co_await reading;
        // Tested again after the wait: two first requests may both have been waiting, and the
        // second must use the transport the first one made.
        if (!side->transport)
            side->transport = std::make_shared<http::NetworkTransport>(trust);
    }
    // A local owner keeps the transport alive until this request has finished.
    const std::shared_ptr<http::HttpTransport> transport = side->transport;
    QCoro::Task<http::HttpResponse> sending = transport->send(std::move(request), sink);
    co_return co_await std::move(sending);
}

void PinningSwitchAdapter::close(bool force) {
    // Empty until a pinned request has built it, unless one was given to the constructor.
    if (m_pinned->transport)
        m_pinned->transport->close(force);
    m_plain->close(force);
}

}  // namespace kx

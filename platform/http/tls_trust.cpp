#include "platform/http/tls_trust.h"

#include "platform/async/run_on_worker.h"

namespace kx::http {

namespace {
// The platform's roots come from some hundred files: read and parsed once a process.
const QList<QSslCertificate>& platformRoots() {
    static const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    return roots;
}
}  // namespace

QFuture<void> TlsTrust::rootsRead() const {
    if (!listsPlatformRoots())
        return QtFuture::makeReadyFuture();
    static const QFuture<void> reading = runOnWorker([] { platformRoots(); });
    return reading;
}

TlsTrust TlsTrust::platform() { return TlsTrust(); }

TlsTrust TlsTrust::only(QList<QSslCertificate> roots) {
    TlsTrust trust;
    trust.m_platformRoots = false;
    trust.m_extraRoots = std::move(roots);
    return trust;
}

TlsTrust TlsTrust::withExtraRoots(const QList<QSslCertificate>& roots) const {
    TlsTrust trust = *this;
    trust.m_extraRoots += roots;
    return trust;
}

QSslConfiguration TlsTrust::configuration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (m_platformRoots && m_extraRoots.isEmpty())
        return configuration;
    // Setting the list replaces the platform's roots (and turns off their loading on
    // demand), so keeping them means listing them.
    QList<QSslCertificate> roots;
    if (m_platformRoots)
        roots = platformRoots();
    roots += m_extraRoots;
    configuration.setCaCertificates(roots);
    return configuration;
}

QList<QSslCertificate> TlsTrust::certificatesFromPem(const QByteArray& pem) {
    QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    certificates.removeIf([](const QSslCertificate& certificate) { return certificate.isNull(); });
    return certificates;
}

}  // namespace kx::http

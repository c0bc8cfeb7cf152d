#include "core/network/platform_transport.h"

#include "build_settings.h"
#include "core/build_setting.h"
#include "platform/async/run_on_worker.h"

#include <QFile>
#include <QLoggingCategory>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcTrust, "kx.network.trust")

QList<QSslCertificate> developmentRoots() {
    const QString path = buildSetting("KORVANTA_DEV_EXTRA_CA", build::devExtraCa);
    if (path.isEmpty())
        return {};
    QFile file(path);
    QList<QSslCertificate> roots;
    if (file.open(QIODevice::ReadOnly))
        roots = http::TlsTrust::certificatesFromPem(file.readAll());
    if (roots.isEmpty())
        qCWarning(lcTrust) << "the development CA" << path << "could not be read; it is not trusted";
    return roots;
}
}  // namespace

http::TlsTrust platformTrust() {
    static const QList<QSslCertificate> extra = developmentRoots();
    return http::TlsTrust::platform().withExtraRoots(extra);
}

std::shared_ptr<http::HttpTransport> makePlatformTransport() {
    return std::make_shared<http::NetworkTransport>(platformTrust());
}

void preloadPlatformTrust() {
    // The development CA is parsed on a worker: the first parse also loads the TLS
    // library, which this thread has no need to wait for. The platform's roots are not
    // read here: only a connection under a trust that lists them reads them.
    runOnWorker([] { platformTrust(); });
}

}  // namespace kx

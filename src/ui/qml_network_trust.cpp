#include "ui/qml_network_trust.h"

#include "core/network/platform_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <optional>

namespace kx {

namespace {

class TrustedNetworkAccessManager final : public QNetworkAccessManager {
public:
    TrustedNetworkAccessManager(http::TlsTrust trust, QObject* parent)
        : QNetworkAccessManager(parent), m_trust(std::move(trust)) {
        // Qt's own default, stated: never from https down to http.
        setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* outgoing) override {
        if (original.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return QNetworkAccessManager::createRequest(op, original, outgoing);
        // Listing the platform's roots reads them once a process; made on first use, on
        // the thread of this manager (QML's image loader has its own).
        if (!m_configuration)
            m_configuration = m_trust.configuration();
        QNetworkRequest request(original);
        request.setSslConfiguration(*m_configuration);
        return QNetworkAccessManager::createRequest(op, request, outgoing);
    }

private:
    http::TlsTrust m_trust;
    std::optional<QSslConfiguration> m_configuration;
};

}  // namespace

TrustedQmlNetworkFactory::TrustedQmlNetworkFactory(std::function<http::TlsTrust()> trust) : m_trust(std::move(trust)) {}

QNetworkAccessManager* TrustedQmlNetworkFactory::create(QObject* parent) {
    return new TrustedNetworkAccessManager(m_trust(), parent);
}

TrustedQmlNetworkFactory& appQmlNetworkFactory() {
    // Outlives every engine: an engine holds on to its factory without owning it.
    static TrustedQmlNetworkFactory* factory = new TrustedQmlNetworkFactory([] { return platformTrust(); });
    return *factory;
}

}  // namespace kx

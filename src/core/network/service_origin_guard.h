// The last request stage of the service client: a request whose address is not on the
// service's own https origin (the base address of that moment) goes without the
// "Authorization" header, so the token never leaves for a foreign or plain-http host.
#pragma once

#include "platform/http/http_interceptor.h"

#include <QUrl>

#include <functional>

namespace kx {

class ServiceOriginGuard final : public http::HttpInterceptor {
public:
    explicit ServiceOriginGuard(std::function<QString()> resolver) : m_resolver(std::move(resolver)) {}
    QCoro::Task<http::RequestStep> onRequest(http::RequestOptions request) override;

    // Whether `address` is on the https origin of `base`.
    static bool onServiceOrigin(const QUrl& address, const QUrl& base);

private:
    std::function<QString()> m_resolver;
};

}  // namespace kx

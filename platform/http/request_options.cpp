#include "platform/http/request_options.h"

namespace kx::http {

bool RequestOptions::isAbsolutePath() const {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QUrl RequestOptions::uri() const {
    QUrl url(isAbsolutePath() ? path : baseUrl + path);
    if (query.isEmpty())
        return url;
    // Keys and values are percent-encoded by hand: QUrlQuery would leave "+" and "&"
    // inside values as they are, and a server reads them as a space and a separator.
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

bool RequestOptions::statusIsSuccess(int status) const {
    if (validateStatus)
        return validateStatus(status);
    return status >= 200 && status <= 299;
}

}  // namespace kx::http

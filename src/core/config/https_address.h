// The HTTPS address checks shared across the app: service base addresses (the remote
// configuration, pages built from a base) and external links opened from service data.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace kx {

// A service base address in one canonical form: "https://" + host (lower case, with
// ":port" only for a port other than 443) + path without trailing "/". None for
// anything that is not a plain https address with a host: blank text, white space
// inside, user information, a query or a fragment (even an empty "?" or "#").
std::optional<QString> normalizeHttpsBase(const QString& text);

// The same checks as normalizeHttpsBase, except that a query is allowed; gives the
// parsed address as it is.
std::optional<QUrl> parseHttpsUrl(const QString& text);

// An external link fit to open: a text of 1 to 500 characters once trimmed, with no
// white space, the https scheme, a host, no user information and no port other than
// 443. Query and fragment are allowed. Gives the address's encoded text form (scheme and
// host in lower case, port 443 dropped); none for any other value.
std::optional<QString> cleanExternalHttpsUrl(const QJsonValue& value);

}  // namespace kx

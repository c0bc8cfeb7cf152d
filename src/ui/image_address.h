// Which picture addresses the app fetches: https addresses, and addresses on the
// service's own origin (a development service may speak plain http). Anything else
// (file:, data:, qrc:, plain http elsewhere, no host) is never requested.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kx {

// The address to request for `text` (trimmed), or none when it may not be fetched.
// `serviceOrigin` is the service's base address; empty when there is none.
std::optional<QUrl> fetchableImageUrl(const QString& text, const QString& serviceOrigin);

}  // namespace kx

// Small pieces the feature routes share: the signed-in check, whole numbers from the
// query, pages of a list, and the current time in the service's form.
#pragma once

#include "devservice/dev_service.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace devservice {

// The bearer token of the request; none without one. The stand-in takes any token as a
// signed-in user named by it.
std::optional<QString> bearerToken(const DevRequest& request);
// 401 "UNAUTHORIZED", as the service answers a request without a token.
DevReply unauthorized();

// A whole number from the query, `fallback` when absent or not one.
qint64 queryInt(const DevRequest& request, const QString& key, qint64 fallback);
// The page and limit of a list request, each at least 1.
struct PageRequest {
    qint64 page = 1;
    qint64 limit = 20;
    // The elements of this page.
    QJsonArray slice(const QJsonArray& all) const;
};
PageRequest pageRequest(const DevRequest& request, qint64 defaultLimit);

// Now as the service writes times: UTC, ISO-8601 with milliseconds and "Z".
QString nowText();

}  // namespace devservice

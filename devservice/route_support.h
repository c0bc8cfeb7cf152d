// Small pieces the feature routes share: who asks, whole numbers from the query, pages
// of a list, and the current time in the service's form. The signed-in check and the 401
// answer are those of the account area (account_store.h).
#pragma once

#include "devservice/account_store.h"
#include "devservice/dev_service.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace devservice {

// The bearer token of the request; none without one. Where a route tells users apart
// (likes, one's own comments), the token names the user.
std::optional<QString> bearerToken(const DevRequest& request);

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

// Now as the service writes times.
inline QString nowText() {
    return isoUtc(QDateTime::currentDateTimeUtc());
}

}  // namespace devservice

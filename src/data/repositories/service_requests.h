// What the repositories share in making requests: values put into a path stay one path
// segment, query keys go out in the order given, and a GET answer is read into a record.
#pragma once

#include "core/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace kx {

using QueryItems = QList<std::pair<QString, QString>>;

// The text percent-encoded as one URL component ("a b/c" gives "a%20b%2Fc").
QString pathSegment(const QString& text);

// The path followed by "?" and the items, keys and values percent-encoded, in order.
QString withQuery(const QString& path, const QueryItems& items);

// Options of a GET that goes without a token, or with one only when one is stored.
ApiClient::GetOptions withoutToken();
ApiClient::GetOptions withOptionalToken();

// GET `path` and read the answer object with `read`.
template <typename T, typename Reader>
QCoro::Task<T> getAndRead(std::shared_ptr<ApiClient> api, QString path, ApiClient::GetOptions options, Reader read) {
    const QJsonObject body = co_await api->get(path, std::move(options));
    co_return read(body);
}

// A task that is done at once with `value`, for answers given without a request.
template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return value;
}

}  // namespace kx

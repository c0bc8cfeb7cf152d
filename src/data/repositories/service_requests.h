// What the repositories share in making requests: values put into a path stay one path
// segment, query keys go out in the order given, and some requests need no answer.
//
// Repositories build their requests in plain functions and hand the running request to a
// coroutine (readAnswer, ignoreAnswer), so no braced list stands inside a coroutine (GCC 12
// miscompiles some).
#pragma once

#include "core/network/api_client.h"
#include "data/repositories/answer_reading.h"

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

// Options of a POST that sends `body`.
ApiClient::PostOptions withBody(QJsonObject body);

// Completes when the request has; what it answered is not needed.
QCoro::Task<> ignoreAnswer(QCoro::Task<QJsonObject> request);

// A task that is done at once with `value`, for answers given without a request.
template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return value;
}

}  // namespace kx

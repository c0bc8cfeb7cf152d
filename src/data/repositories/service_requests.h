// How the repositories make their service requests, in one place: query keys and body
// members go out in the order given (ApiClient's query map and QJsonObject would send them
// sorted by name), a value put into a path stays one segment, the two token modes besides
// the default, requests whose answer is not needed, and the reading of an answer into a
// record.
//
// Every awaited call is started in a statement of its own and the named task awaited:
// inside a co_await expression g++ 12 destroys a braced temporary or a capturing lambda
// twice, and refuses an initializer list there outright. Braced lists in statements of
// their own are compiled correctly (checked under the address sanitizer), in coroutines too.
#pragma once

#include "core/network/api_client.h"
#include "data/models/ordered_json.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <type_traits>
#include <utility>

namespace kx {

// Query keys and values, in the order they are sent.
using QueryItems = QList<std::pair<QString, QString>>;

// The text percent-encoded as one URL component ("a b/c" gives "a%20b%2Fc").
QString pathSegment(const QString& text);

// The path followed by "?" and the items, keys and values percent-encoded, in order; the
// path alone when there are none.
QString withQuery(const QString& path, const QueryItems& items);

// Options of a GET that goes without a token, or with one only when one is stored.
ApiClient::GetOptions withoutToken();
ApiClient::GetOptions withOptionalToken();

// Options of a POST that sends `body`.
ApiClient::PostOptions withBody(QJsonObject body);

// A JSON body whose members go out in the order they were added (QJsonObject would send
// them sorted by name).
http::RequestBody orderedBody(const OrderedJsonObject& object);
// Options of a POST that sends `body` in its order.
ApiClient::PostOptions withOrderedBody(const OrderedJsonObject& body);

// The answer object read into a record. The read runs in a coroutine of its own that holds
// only the running call and the reader, so a repository may go away while its call is in
// flight.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read, const QJsonObject&>> readAnswer(QCoro::Task<QJsonObject> call, Read read) {
    const QJsonObject answer = co_await std::move(call);
    co_return read(answer);
}

// Completes when the request has; what it answered is not needed.
QCoro::Task<> ignoreAnswer(QCoro::Task<QJsonObject> request);

// Tasks that are done at once, for answers given without a request.
template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return value;
}
QCoro::Task<> readyTask();

}  // namespace kx

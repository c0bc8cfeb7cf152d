// Service calls whose answer object is read into a record. The read runs in a coroutine
// of its own that holds only the running call and the reader, so a repository may go
// away while its call is in flight.
#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <type_traits>
#include <utility>

namespace kx {

template <typename Read>
QCoro::Task<std::invoke_result_t<Read, const QJsonObject&>> readAnswer(QCoro::Task<QJsonObject> call, Read read) {
    const QJsonObject answer = co_await std::move(call);
    co_return read(answer);
}

}  // namespace kx

// How the desktop player calls its engine: not awaited, a failure is logged (throttled)
// and shows through the status.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>

namespace kx {

void logWinPlayerFailure(std::exception_ptr error);
void runWinPlayerCall(QCoro::Task<> task);

}  // namespace kx

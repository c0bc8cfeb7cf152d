// The background poll's task body: what a background task scheduler would run while the
// app is closed. It builds a small service stack of its own, polls once, and reports
// true for success or false to ask for a retry. Nothing schedules it on this desktop.
#pragma once

#include "platform/http/http_client.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class SecureStore;

struct BackgroundPollTaskSetup {
    // The key store; the system's, with the app's settings, when none.
    std::shared_ptr<SecureStore> secureStore;
    // The service client's transport; the app's pinned one when none.
    std::shared_ptr<http::HttpTransport> transport;
    // Applied after the task's own (the database's folders, say).
    std::vector<Override> overrides;
};

// How long the task waits for the remote configuration before it polls the built-in base.
inline constexpr std::chrono::seconds backgroundPollConfigWait{20};

// One run of the task: no stored tokens → true without a request; otherwise the
// configuration (waited for at most `backgroundPollConfigWait`), one background poll and
// its result. Any failure → false. The private container is gone before it answers.
QCoro::Task<bool> runBackgroundPollTask(BackgroundPollTaskSetup setup = {});

// What the scheduler is handed: the task body over the system key store.
using BackgroundTaskBody = std::function<QCoro::Task<bool>()>;
BackgroundTaskBody callbackDispatcher();

}  // namespace kx

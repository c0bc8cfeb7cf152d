// The application's lifecycle as the realtime controller observes it: the window
// system's application state, and the end of the run.
#pragma once

#include "platform/async/broadcast.h"
#include "platform/provider/provider.h"

#include <Qt>

#include <memory>

class QObject;

namespace kx {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Active → resumed, Inactive → inactive, Hidden → hidden, Suspended → paused.
AppLifecycleState appLifecycleStateOf(Qt::ApplicationState state);

// Reports each lifecycle change to its observers. The plain one reports what it is told
// (tests); `followingApplication` also follows the running application.
class AppLifecycle {
public:
    AppLifecycle();
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // The application's state changes, and `detached` when it is about to quit.
    static std::shared_ptr<AppLifecycle> followingApplication();

    Broadcast<AppLifecycleState>& changes() { return m_changes; }
    void report(AppLifecycleState state) { m_changes.add(state); }

private:
    Broadcast<AppLifecycleState> m_changes;
    std::unique_ptr<QObject> m_context;
};

extern const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider;

}  // namespace kx

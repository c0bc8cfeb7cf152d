#include "core/realtime/realtime_controller.h"

namespace kx {

namespace {
int s_created = 0;
}  // namespace

RealtimeController::RealtimeController() {
    ++s_created;
}

int RealtimeController::created() {
    return s_created;
}

const Provider<std::shared_ptr<RealtimeController>> realtimeControllerProvider(
    "realtimeControllerProvider", [](Ref&) { return std::make_shared<RealtimeController>(); });

}  // namespace kx

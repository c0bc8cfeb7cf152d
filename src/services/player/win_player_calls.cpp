/*
 * Starts a player call without waiting for it; success does nothing, and an exception from the
 * task goes to the throttled log.
 */
#include "services/player/win_player_calls.h"

#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

namespace kx {

void logWinPlayerFailure(std::exception_ptr error) {
    logThrottled(QStringLiteral("player.screen"), QStringLiteral("Lệnh trình phát lỗi: ") + describeException(error));
}

void runWinPlayerCall(QCoro::Task<> task) {
    spawn(std::move(task), [] {}, logWinPlayerFailure);
}

}  // namespace kx

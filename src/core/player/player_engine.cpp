/*
 * Builds the engines' error types and supplies the default subtitle lift, which completes without
 * doing anything.
 */
#include "core/player/player_engine.h"

namespace kx {

// The base is initialized before the members, so the combined text is built before code and
// message are moved from.
PlayerEngineError::PlayerEngineError(QString code, QString message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), m_code(std::move(code)),
      m_message(std::move(message)) {}

PlayerEngineStateError::PlayerEngineStateError(QString message)
    : std::logic_error(message.toStdString()), m_message(std::move(message)) {}

QCoro::Task<> DesktopPlayerEngine::setSubtitleLift(int) {
    co_return;
}

}  // namespace kx

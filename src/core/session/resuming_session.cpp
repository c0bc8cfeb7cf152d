/*
 * Begins with no token and holds one only after set supplies it.
 */
#include "core/session/resuming_session.h"

namespace kx {

std::optional<QString> ResumingSession::build(Ref&) {
    return std::nullopt;
}

const NotifierProvider<ResumingSession> resumingSessionProvider("resumingSessionProvider");

}  // namespace kx

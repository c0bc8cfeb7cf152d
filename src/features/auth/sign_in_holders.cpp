/*
 * Two in-memory holders that empty themselves by listening to the session. Both act on settled
 * values alone, so a session that is loading or has failed changes nothing. Each starts as none
 * when built.
 */
#include "features/auth/sign_in_holders.h"

#include "services/session/session_controller.h"

namespace kx {

namespace {

// The session value a change brings; none while it loads or when it failed.
const SessionState* settledSession(const AsyncValue<SessionState>& session) {
    if (session.isLoading() || session.showsError() || !session.hasValue())
        return nullptr;
    return &session.value();
}

}  // namespace

std::optional<PendingDeviceLimit> PendingDeviceLimitNotifier::build(Ref& ref) {
    // Seeds the flag from the session as it stands, so a sign-out that arrives as the first change
    // still counts as the end of a session.
    if (const SessionState* now = settledSession(ref.read(sessionControllerProvider)))
        m_lastWasSignedIn = std::holds_alternative<SignedIn>(*now);
    ref.listen(sessionControllerProvider, [this](const AsyncValue<SessionState>& session) { sessionChanged(session); });
    return std::nullopt;
}

void PendingDeviceLimitNotifier::sessionChanged(const AsyncValue<SessionState>& session) {
    const SessionState* now = settledSession(session);
    if (!now)
        return;
    const bool signedIn = std::holds_alternative<SignedIn>(*now);
    // SignedOut after SignedOut is the one settled change that keeps the value: a sign-in waiting
    // at the device limit has no session yet and must survive it.
    if (signedIn || m_lastWasSignedIn)
        clear();
    m_lastWasSignedIn = signedIn;
}

std::optional<QString> RecentPasswordNotifier::build(Ref& ref) {
    ref.listen(sessionControllerProvider, [this](const AsyncValue<SessionState>& session) {
        const SessionState* now = settledSession(session);
        if (!now)
            return;
        const auto* signedIn = std::get_if<SignedIn>(now);
        if (!signedIn || !signedIn->needsSecurityQuestion)
            clear();
    });
    return std::nullopt;
}

const NotifierProvider<PendingDeviceLimitNotifier> pendingDeviceLimitProvider("pendingDeviceLimitProvider");
const NotifierProvider<RecentPasswordNotifier> recentPasswordProvider("recentPasswordProvider");

}  // namespace kx

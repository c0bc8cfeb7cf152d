/*
 * Works out whose session a signed-in state belongs to, derives changed copies of that state, and
 * builds the signed-out states with their messages. States are values: a change yields a new
 * object and leaves the old one as it was.
 */
#include "services/session/session_state.h"

namespace kx {

std::optional<QString> SignedIn::knownUserId() const {
    if (!user.id.isEmpty())
        return user.id;
    // An empty stored id counts as unknown, so callers get either a non-empty id or none.
    if (lastUserId && !lastUserId->isEmpty())
        return lastUserId;
    return std::nullopt;
}

SignedIn SignedIn::copyWith(const Changes& changes) const {
    SignedIn next = *this;
    if (changes.user) {
        next.user = *changes.user;
        // A new user with an empty id leaves the last id in place, so knownUserId still has an
        // answer.
        if (!changes.user->id.isEmpty())
            next.lastUserId.reset();
    }
    if (changes.vip)
        next.vip = *changes.vip;
    if (changes.needsSecurityQuestion)
        next.needsSecurityQuestion = *changes.needsSecurityQuestion;
    if (changes.mustChangePassword)
        next.mustChangePassword = *changes.mustChangePassword;
    if (changes.deviceRowId)
        next.deviceRowId = changes.deviceRowId;
    if (changes.deviceType)
        next.deviceType = changes.deviceType;
    if (changes.offline)
        next.offline = *changes.offline;
    return next;
}

SignedOut SignedOut::manual() {
    return {SignOutReason::manual, std::nullopt};
}

SignedOut SignedOut::revoked() {
    return {SignOutReason::revoked, QStringLiteral("Phiên đăng nhập đã kết thúc trên thiết bị này")};
}

SignedOut SignedOut::locked() {
    return {SignOutReason::locked, QStringLiteral("Tài khoản đã bị khóa")};
}

SignedOut SignedOut::of(SignOutReason reason) {
    switch (reason) {
    case SignOutReason::revoked:
        return revoked();
    case SignOutReason::locked:
        return locked();
    // Manual leaves the switch and shares the final return, which also catches a value outside the
    // listed reasons.
    case SignOutReason::manual:
        break;
    }
    return manual();
}

}  // namespace kx

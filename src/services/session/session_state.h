// The session states: somebody is signed in on this device, or nobody is. While the first
// state is still being worked out the session's provider is loading; there is no state
// for it.
#pragma once

#include "core/network/token_store.h"
#include "data/models/user.h"
#include "data/models/vip.h"

#include <QString>

#include <optional>
#include <variant>

namespace kx {

struct SignedIn {
    AppUser user;  // empty in an offline session without a cached profile
    VipStatus vip;
    bool needsSecurityQuestion = false;  // must set a security question first
    bool mustChangePassword = false;     // must change the password first
    std::optional<QString> deviceRowId;  // the account's device row this sign-in occupies
    std::optional<QString> deviceType;   // "phone", "tv" or "desktop"
    bool offline = false;                // built from the cache without the service confirming it
    // Only in an offline session without a cached profile: who was signed in last.
    std::optional<QString> lastUserId;

    // Each absent field keeps its value; a device row cannot be cleared this way.
    struct Changes {
        std::optional<AppUser> user;
        std::optional<VipStatus> vip;
        std::optional<bool> needsSecurityQuestion;
        std::optional<bool> mustChangePassword;
        std::optional<QString> deviceRowId;
        std::optional<QString> deviceType;
        std::optional<bool> offline;
    };
    // `lastUserId` goes once a user with an id replaces the empty one.
    SignedIn copyWith(const Changes& changes) const;
    // Whose session this is: the profile's id, else (offline without a cached profile)
    // the last user's; none when neither is known.
    std::optional<QString> knownUserId() const;

    friend bool operator==(const SignedIn&, const SignedIn&) = default;
};

struct SignedOut {
    std::optional<SignOutReason> reason;
    std::optional<QString> message;  // shown on the sign-in page

    // Nobody was signed in at start-up.
    static SignedOut atStartUp() { return {}; }
    static SignedOut manual();
    static SignedOut revoked();  // "Phiên đăng nhập đã kết thúc trên thiết bị này"
    static SignedOut locked();   // "Tài khoản đã bị khóa"
    static SignedOut of(SignOutReason reason);

    friend bool operator==(const SignedOut&, const SignedOut&) = default;
};

using SessionState = std::variant<SignedIn, SignedOut>;

}  // namespace kx

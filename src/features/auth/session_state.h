// The session states: somebody is signed in on this device, or nobody is.
#pragma once

#include <QString>

#include <variant>

namespace kx {

// The signed-in user as far as the session exposes it so far: its id.
struct SignedInUser {
    QString id;

    friend bool operator==(const SignedInUser&, const SignedInUser&) = default;
};

struct SignedIn {
    SignedInUser user;
    bool needsSecurityQuestion = false;  // must set a security question first
    bool mustChangePassword = false;     // must change the password first
    bool offline = false;                // restored without the service confirming it

    friend bool operator==(const SignedIn&, const SignedIn&) = default;
};

struct SignedOut {
    friend bool operator==(const SignedOut&, const SignedOut&) = default;
};

using SessionState = std::variant<SignedIn, SignedOut>;

}  // namespace kx

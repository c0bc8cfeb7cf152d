// Who is signed in, for the layers that may not reach the session itself (core and data):
// the signed-in user's id, none when nobody is. The session keeps it current; a provider
// that watches it runs again exactly when the id changes, not on other session changes.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

class SignedInUserId : public Notifier<std::optional<QString>> {
public:
    // Nobody until the session says otherwise.
    std::optional<QString> build(Ref& ref) override;
    // Listeners hear of it only when the id differs from the one held.
    void set(std::optional<QString> id) { setState(std::move(id)); }
};

extern const NotifierProvider<SignedInUserId> signedInUserIdProvider;

}  // namespace kx

/*
 * Begins with no id, so watchers see none until set is called.
 */
#include "core/session/signed_in_user_id.h"

namespace kx {

std::optional<QString> SignedInUserId::build(Ref&) {
    return std::nullopt;
}

const NotifierProvider<SignedInUserId> signedInUserIdProvider("signedInUserIdProvider");

}  // namespace kx

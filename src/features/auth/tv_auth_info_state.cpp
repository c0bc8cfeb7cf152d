#include "features/auth/tv_auth_info_state.h"

#include "platform/router/router.h"

namespace kx {

void TvAuthInfoState::openQrSignIn() {
    if (Router* router = screen().router())
        router->replace(QStringLiteral("/dang-nhap-tv"));
}

}  // namespace kx

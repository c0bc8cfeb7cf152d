/*
 * Replaces the route of the page it was given with the TV sign-in by code; without a page or a
 * router the request does nothing.
 */
#include "features/auth/tv_auth_info_state.h"

#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QQuickItem>

namespace kx {

QQuickItem* TvAuthInfoState::view() const {
    return m_view;
}

void TvAuthInfoState::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void TvAuthInfoState::openQrSignIn() {
    if (!m_view)
        return;
    if (Router* router = ScreenContext::of(m_view).router())
        router->replace(QStringLiteral("/dang-nhap-tv"));
}

}  // namespace kx

// What the TV pages that send the user to another device can do besides going back:
// open the TV sign-in by code in place of the page.
#pragma once

#include "ui/screen_view_state.h"

#include <QtQml/qqmlregistration.h>

namespace kx {

class TvAuthInfoState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT

public:
    using ScreenViewState::ScreenViewState;

    // "Đăng nhập bằng mã QR": the TV sign-in replaces this page.
    Q_INVOKABLE void openQrSignIn();
};

}  // namespace kx

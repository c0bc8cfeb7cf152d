// The hidden state's way home: "/" through the screen's router, nothing without one.
#pragma once

#include "ui/screen_view_state.h"

#include <QtQml/qqmlregistration.h>

namespace kx {

class FreeHdHomeLink : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT

public:
    using ScreenViewState::ScreenViewState;
    Q_INVOKABLE void goHome();
};

}  // namespace kx

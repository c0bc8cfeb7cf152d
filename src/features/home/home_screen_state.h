// The home screen's own state around its layouts: keeps the page fresh (HomeAutoRefresh)
// for as long as the screen shows.
//
//   HomeScreenState { view: root }
#pragma once

#include "ui/screen_view_state.h"

#include <memory>

namespace kx {

class HomeAutoRefresh;

class HomeScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HomeScreenState(QObject* parent = nullptr);
    ~HomeScreenState() override;

private:
    void start();

    std::unique_ptr<HomeAutoRefresh> m_autoRefresh;
};

}  // namespace kx

// The account hub ("/tai-khoan") as a whole: whether a session is at hand yet, and the
// VIP refresh it starts once when first shown.
#pragma once

#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kx {

class AccountScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)

public:
    using ScreenViewState::ScreenViewState;

    // Follows the session and, right after the current event, refreshes the VIP status
    // if the page is still shown; a failed refresh is ignored.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container);

    bool hasSession() const { return m_hasSession; }

signals:
    void changed();

private:
    ProviderContainer* m_container = nullptr;
    std::vector<ProviderSubscription> m_subs;
    bool m_hasSession = false;
};

}  // namespace kx

/*
 * Tracks whether a session exists and starts one VIP refresh per opened page. The invokable open()
 * finds the container and hands it to the overload, which subscribes and queues the refresh.
 */
#include "features/account/hub/account_screen_state.h"

#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QPointer>
#include <QTimer>

namespace kx {

void AccountScreenState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void AccountScreenState::open(ProviderContainer& container) {
    if (m_container)
        return;
    m_container = &container;
    m_subs.push_back(container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& signedIn) {
            // Signals only when presence flips; a different signed-in value with a session still
            // there changes nothing here.
            if (m_hasSession == signedIn.has_value())
                return;
            m_hasSession = signedIn.has_value();
            emit changed();
        },
        true));
    // Using this as context cancels the call if the object dies first; the check inside covers a
    // view that has gone meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (!view() || !m_container)
            return;
        spawn(
            m_container->notifier(sessionControllerProvider).refreshVip(), [](const std::optional<VipStatus>&) {},
            [](std::exception_ptr error) {
                // The cards keep the last VIP status.
                logThrottled(QStringLiteral("account.vip"), describeException(error));
            });
    });
}

}  // namespace kx

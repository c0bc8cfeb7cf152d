// The little state the sign-in screens hand to each other: the sign-in that ran into the
// device limit (for the device-limit screen), and the password of the sign-in that just
// succeeded (for the security-question screen, which needs it once more). Both live in
// memory only and go when a session starts or ends.
#pragma once

#include "services/session/auth_models.h"
#include "services/session/session_state.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PendingDeviceLimit {
    QString login;     // as typed on the form
    QString password;  // as typed
    ExistingDevice existingDevice;  // the device of the same kind that holds the slot
    QList<ExistingDevice> devices;  // the account's signed-in devices

    friend bool operator==(const PendingDeviceLimit&, const PendingDeviceLimit&) = default;
};

// Cleared when a session starts (a SignedIn) or ends (a SignedOut after a SignedIn);
// loading and a first SignedOut leave it.
class PendingDeviceLimitNotifier : public Notifier<std::optional<PendingDeviceLimit>> {
public:
    std::optional<PendingDeviceLimit> build(Ref& ref) override;
    void clear() { setState(std::nullopt); }

private:
    void sessionChanged(const AsyncValue<SessionState>& session);
    bool m_lastWasSignedIn = false;
};

// Cleared at every SignedOut, and at a SignedIn that needs no security question.
class RecentPasswordNotifier : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build(Ref& ref) override;
    void clear() { setState(std::nullopt); }
};

extern const NotifierProvider<PendingDeviceLimitNotifier> pendingDeviceLimitProvider;
extern const NotifierProvider<RecentPasswordNotifier> recentPasswordProvider;

}  // namespace kx

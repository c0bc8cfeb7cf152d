// The steps the sign-in screens share: signing in from a form (the login form, and the
// forgotten-password screen after a reset) and moving on once signed in.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kx {

class ScreenContext;

// Signs in with the login and password as typed. Answers none when signed in (the caller
// then calls goAfterSignIn) or when another screen took over: the device-limit screen for
// a sign-in refused for the device limit (the sign-in waits in pendingDeviceLimitProvider,
// "from" carried on). Otherwise answers the text to show on the form. A sign-in refused
// because the account is waiting to be deleted asks whether to cancel the deletion and,
// once cancelled, signs in again (once: `retryAfterCancel` false the second time).
QCoro::Task<std::optional<QString>> submitLogin(ScreenContext screen, std::optional<QString> from, QString login,
                                                QString password, bool retryAfterCancel = true);

// Applies the sign-in redirect right after a sign-in, on the screen that performed it:
// when the screen is still shown and the redirect names a place for the current session
// and location, that place replaces the current page.
void goAfterSignIn(const ScreenContext& screen);

}  // namespace kx

/*
 * Runs the sign-out and the account re-check as detached coroutines, one at a time under a shared
 * busy flag. Both are static and hold a guarded pointer to the state, so they can finish after the
 * screen is gone, and both lower the flag whether the call succeeded or threw.
 */
#include "features/auth/force_password_change_state.h"

#include "services/session/session_controller.h"
#include "platform/async/spawn.h"

namespace kx {

ForcePasswordChangeState::ForcePasswordChangeState(QObject* parent) : AuthStepState(parent) {}

void ForcePasswordChangeState::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ForcePasswordChangeState::setTvNotice(const QString& text) {
    if (m_tvNotice == text)
        return;
    m_tvNotice = text;
    emit tvNoticeChanged();
}

void ForcePasswordChangeState::logout() {
    if (m_busy || !screen().container())
        return;
    setBusy(true);
    spawnDetached(runLogout(this, screen().container()));
}

QCoro::Task<> ForcePasswordChangeState::runLogout(QPointer<ForcePasswordChangeState> self, ProviderContainer* container) {
    try {
        QCoro::Task<> signingOut = container->notifier(sessionControllerProvider).logout();
        co_await std::move(signingOut);
    } catch (...) {
    }
    // The screen can be gone by now, for instance when the ended session has already led the user
    // away.
    if (self)
        self->setBusy(false);
}

void ForcePasswordChangeState::recheck() {
    if (m_busy || !screen().container())
        return;
    setBusy(true);
    // Emptied first, so that the same notice after another re-check is a change again and gets
    // announced.
    setTvNotice(QString());
    spawnDetached(runRecheck(this, screen().container()));
}

QCoro::Task<> ForcePasswordChangeState::runRecheck(QPointer<ForcePasswordChangeState> self, ProviderContainer* container) {
    try {
        QCoro::Task<> checking = container->notifier(sessionControllerProvider).revalidate();
        co_await std::move(checking);
    } catch (...) {
        // A failed re-check ends like an unsuccessful one.
    }
    // The re-check's result is not inspected. A cleared flag makes the redirect leave the route,
    // so a screen still here gets the notice.
    if (!self)
        co_return;
    self->setBusy(false);
    self->setTvNotice(
        QStringLiteral("Tài khoản vẫn chưa đổi mật khẩu. Đổi trên điện thoại hoặc máy tính rồi thử lại."));
}

}  // namespace kx

/*
 * Mirrors the waiting sign-in held by a provider and turns it into texts and slot rows. The value
 * is read once in classBegin and then followed through a subscription opened in start.
 * replaceDevice hands a copy to a detached coroutine, which signs in again and clears the provider
 * on success; cancel clears it and leaves the page. The busy flag admits one such sign-in at a
 * time.
 */
#include "features/auth/device_limit_state.h"

#include "features/auth/after_screen_closed.h"
#include "services/session/auth_error_text.h"
#include "features/auth/auth_navigation.h"
#include "features/auth/auth_redirect.h"
#include "features/auth/device_slots.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"

#include <QVariantMap>

namespace kx {

DeviceLimitState::DeviceLimitState(QObject* parent) : AuthStepState(parent) {}

DeviceLimitState::~DeviceLimitState() {
    // The listener captures this, so it has to end before the object goes and before the clearing
    // below changes the provider.
    m_subscription.reset();
    // The login and password must not outlive the screen.
    runAfterScreenClosed(screen().container(),
                         [](ProviderContainer& container) { container.notifier(pendingDeviceLimitProvider).clear(); });
}

void DeviceLimitState::classBegin() {
    // The screen's own context is not resolved until the view is complete, so this early read uses
    // the global container. Without one, or when the read fails, the screen starts with nothing
    // pending and start() can still supply the value.
    if (ProviderContainer* container = ProviderContainer::global()) {
        try {
            m_pending = container->read(pendingDeviceLimitProvider);
        } catch (...) {
            m_pending.reset();
        }
    }
}

void DeviceLimitState::start() {
    ProviderContainer* container = screen().container();
    if (!container)
        return;
    m_subscription = container->listen(
        pendingDeviceLimitProvider, [this](const std::optional<PendingDeviceLimit>& pending) { pendingUpdated(pending); },
        true);
}

void DeviceLimitState::pendingUpdated(const std::optional<PendingDeviceLimit>& pending) {
    // A value equal to the one already held, such as the one read in classBegin, emits nothing, so
    // the bindings built on it are not evaluated again.
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

QString DeviceLimitState::kindWord() const {
    return m_pending ? deviceKindWord(deviceLimitKind(m_pending->existingDevice)) : QString();
}

QString DeviceLimitState::heading() const {
    return QStringLiteral("Tài khoản đã có một ") + kindWord();
}

QString DeviceLimitState::explanation() const {
    const QString word = kindWord();
    return QStringLiteral("Mỗi tài khoản dùng tối đa 3 thiết bị: 1 điện thoại, 1 TV, 1 máy tính (Windows hoặc macOS). "
                          "Muốn dùng ") +
           word + QStringLiteral(" này thì đăng xuất ") + word +
           QStringLiteral(" cũ. Phim đã tải trên máy bị đăng xuất sẽ không mở được nữa.");
}

QString DeviceLimitState::tvMessage() const {
    const QString word = kindWord();
    return QStringLiteral("Mỗi tài khoản dùng tối đa 3 thiết bị: 1 điện thoại, 1 TV, 1 máy tính. Muốn dùng ") + word +
           QStringLiteral(" này thì đăng xuất ") + word +
           QStringLiteral(" cũ. Phim đã tải trên máy bị đăng xuất sẽ không mở được nữa.");
}

QString DeviceLimitState::replaceLabel() const {
    return QStringLiteral("Đăng xuất ") + kindWord() + QStringLiteral(" cũ, tiếp tục");
}

QVariantList DeviceLimitState::slotRows() const {
    QVariantList rows;
    if (!m_pending)
        return rows;
    for (const DeviceSlotRow& row : deviceSlotRows(m_pending->existingDevice, m_pending->devices)) {
        const QString badge = row.replaced ? QStringLiteral("Sẽ thay") : QStringLiteral("Giữ nguyên");
        rows.append(QVariantMap{
            {QStringLiteral("kind"), row.kind},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("note"), row.note},
            {QStringLiteral("replaced"), row.replaced},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("spoken"), row.title + QStringLiteral(". ") + row.note + QStringLiteral(". ") + badge},
        });
    }
    return rows;
}

void DeviceLimitState::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void DeviceLimitState::setError(const QString& text) {
    if (m_error == text)
        return;
    m_error = text;
    emit errorChanged();
}

void DeviceLimitState::replaceDevice() {
    if (m_busy || !m_pending || !screen().container())
        return;
    // Set before the coroutine starts, so a second press during the sign-in stops at the check
    // above.
    setBusy(true);
    setError(QString());
    spawnDetached(runReplace(this, screen(), *m_pending));
}

// Static and working on its own copies, because the screen may close during the sign-in. The
// pending value is copied for another reason too: clearing the provider empties m_pending while
// this still runs.
QCoro::Task<> DeviceLimitState::runReplace(QPointer<DeviceLimitState> self, ScreenContext screen,
                                           PendingDeviceLimit pending) {
    ProviderContainer* container = screen.container();
    std::exception_ptr failure;
    try {
        QCoro::Task<SignedIn> signingIn =
            container->notifier(sessionControllerProvider).login(pending.login, pending.password, true);
        const SignedIn signedIn = co_await std::move(signingIn);
        // The password is handed on only when the security question is the next step. With a
        // forced password change as well, that change comes first and this password is about to be
        // replaced.
        if (signedIn.needsSecurityQuestion && !signedIn.mustChangePassword)
            container->notifier(recentPasswordProvider).setState(pending.password);
        // Cleared on success even when the screen has closed meanwhile; only the navigation
        // depends on the screen. After a failure this line is skipped, so the user can try again.
        container->notifier(pendingDeviceLimitProvider).clear();
        if (self)
            goAfterSignIn(screen);
    } catch (...) {
        // Kept for later, so that success and failure share the check below that the screen still
        // exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A repeated device-limit refusal is shown as text too; the sign-in keeps waiting.
    if (failure)
        self->setError(authErrorText(failure));
    self->setBusy(false);
}

void DeviceLimitState::cancel() {
    ProviderContainer* container = screen().container();
    if (container)
        container->notifier(pendingDeviceLimitProvider).clear();
    // The origin is part of the current location, so it is read before the router moves.
    const std::optional<QString> from = currentFrom(screen());
    Router* router = screen().router();
    if (!router)
        return;
    router->popOrGo(withFrom(QStringLiteral("/dang-nhap"), from));
}

void DeviceLimitState::goToSignIn() {
    if (Router* router = screen().router())
        router->go(withFrom(QStringLiteral("/dang-nhap"), currentFrom(screen())));
}

}  // namespace kx

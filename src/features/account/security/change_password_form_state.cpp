/*
 * Runs the change-password form from check to result. `submit` checks the texts, marks the form
 * busy and starts `runChange`, which waits for any token refresh, asks the session controller for
 * the change and turns the outcome into errors or a success text. The setters signal through
 * `assignChanged`, so bound views update on real changes. `runChange` is static and holds the form
 * by QPointer, so the change runs to its end even if the form is destroyed.
 */
#include "features/account/security/change_password_form_state.h"

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "features/account/account_data.h"
#include "features/account/devices/device_rename_repository.h"
#include "features/account/security/change_password_rules.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "ui/qml_values.h"

namespace kx {

ChangePasswordFormState::ChangePasswordFormState(QObject* parent) : QObject(parent) {}

// Can still be null when no global container exists; `runChange` and `signOut` both test for that.
ProviderContainer* ChangePasswordFormState::container() const {
    return m_container ? m_container : ProviderContainer::global();
}

void ChangePasswordFormState::setWithConfirm(bool withConfirm) {
    if (m_withConfirm == withConfirm)
        return;
    m_withConfirm = withConfirm;
    emit withConfirmChanged();
}

void ChangePasswordFormState::setBusy(bool busy) {
    if (assignChanged(m_busy, busy))
        emit busyChanged();
}

void ChangePasswordFormState::setErrors(FormErrors errors) {
    if (assignChanged(m_errors, errors))
        emit errorsChanged();
}

void ChangePasswordFormState::failWith(FormErrors errors) {
    setErrors(std::move(errors));
    for (const QString key : {QStringLiteral("current"), QStringLiteral("next"), QStringLiteral("confirm")}) {
        // Looks in `m_errors` because the argument has been moved away. The errors are set before
        // the signal, so their text is there when focus arrives. With faults in "next" and
        // "confirm", only "next" is signalled; with just a message, focus stays.
        if (m_errors.fields.contains(key)) {
            emit faultAt(key);
            return;
        }
    }
}

void ChangePasswordFormState::setSuccess(std::optional<QString> text) {
    if (assignChanged(m_success, text))
        emit successChanged();
}

void ChangePasswordFormState::submit(const QString& current, const QString& next, const QString& repeated) {
    if (m_busy)
        return;
    // Without the repeat field, none is passed instead of an empty text, which would be checked
    // against the new password.
    FormErrors checked = validateChangePassword(m_withConfirm ? std::optional(repeated) : std::nullopt, current, next);
    if (!checked.isEmpty()) {
        setSuccess(std::nullopt);
        failWith(std::move(checked));
        return;
    }
    // Goes out before busy, while the fields are still enabled, so the view can move the focus
    // first.
    emit sending();
    setBusy(true);
    setErrors({});
    setSuccess(std::nullopt);
    // Busy is already set, so a second `submit` returns at once. The texts are copied into the
    // coroutine, since the references end with this call.
    spawnDetached(runChange(this, container(), current, next));
}

QCoro::Task<> ChangePasswordFormState::runChange(QPointer<ChangePasswordFormState> self, ProviderContainer* container,
                                                 QString current, QString next) {
    std::exception_ptr failure;
    std::optional<ChangePasswordResult> result;
    try {
        // Takes the same path as a failed request, so the form leaves busy and shows an error
        // instead of hanging.
        if (!container)
            throw std::runtime_error("no provider container");
        // The change must not start while a token refresh runs.
        const std::shared_ptr<ApiClient> client = container->read(apiClientProvider);
        // `client` stays in a local during the wait, which keeps the object that owns the
        // refresher alive.
        QCoro::Task<void> idle = client->refresher().waitIdle();
        co_await std::move(idle);
        QCoro::Task<ChangePasswordResult> changing =
            container->notifier(sessionControllerProvider).changePassword(ChangePasswordArgs{current, next});
        result = co_await std::move(changing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The form is gone but the change has run; only the display of its outcome is dropped.
    if (!self)
        co_return;
    if (result) {
        emit self->fieldsCleared();
        // The service has ended the other sessions: the device lists read again.
        if (ProviderContainer* current = self->container()) {
            // Here `current` is the container, hiding the password parameter of that name. The two
            // providers share a name but live in different namespaces, so each is invalidated.
            current->invalidate(hub::accountDevicesProvider);
            current->invalidate(devices::accountDevicesProvider);
        }
        self->setSuccess(passwordChangedMessage(result->otherDevicesSignedOut));
        self->setBusy(false);
    } else {
        // The fields take input again before the one at fault takes the focus.
        self->setBusy(false);
        self->failWith(changePasswordErrors(failure));
    }
}

void ChangePasswordFormState::fieldEdited(const QString& key) {
    if (!m_errors.fields.contains(key) && !m_success)
        return;
    // Works on a copy, so the other fields' errors, the message and the sign-in flag stay.
    // Example: with errors on "current" and "next", typing in "next" leaves the one on "current".
    FormErrors next = m_errors;
    next.fields.remove(key);
    setErrors(std::move(next));
    setSuccess(std::nullopt);
}

void ChangePasswordFormState::signOut() {
    ProviderContainer* current = container();
    if (!current)
        return;
    try {
        spawnDetached(current->notifier(sessionControllerProvider).logout());
    } catch (...) {
    }
}

}  // namespace kx

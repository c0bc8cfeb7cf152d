/*
 * Takes an account deletion from the typed password to the sign-out. `submit` refuses an empty
 * password and starts `runRequest`, which asks for confirmation, sends the request, and then
 * either signs out or shows the error. All three visible values change through `setState`, under
 * one signal. The card or its screen can vanish during a wait, so both are tested again before
 * they are used.
 */
#include "features/account/security/delete_account_card_state.h"

#include "core/network/api_exception.h"
#include "services/session/account_deletion_api.h"
#include "features/account/security/delete_account_texts.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "ui/confirm_dialog.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

namespace kx {

void DeleteAccountCardState::setState(bool busy, std::optional<QString> fieldError, std::optional<QString> formError) {
    // Compares all three values, so a repeated state sends no signal and a combined change sends
    // just one.
    if (m_busy == busy && m_fieldError == fieldError && m_formError == formError)
        return;
    m_busy = busy;
    m_fieldError = std::move(fieldError);
    m_formError = std::move(formError);
    emit changed();
}

void DeleteAccountCardState::fieldEdited() {
    // Passes the busy flag on as it is: typing removes texts but does not end a running request.
    if (m_fieldError || m_formError)
        setState(m_busy, std::nullopt, std::nullopt);
}

void DeleteAccountCardState::submit(const QString& password) {
    if (m_busy)
        return;
    if (password.isEmpty()) {
        // The form notice is kept, as an empty field says nothing about the earlier failure.
        setState(false, QStringLiteral("Nhập mật khẩu để xác nhận"), m_formError);
        return;
    }
    spawnDetached(runRequest(this, screen(), password));
}

namespace {

// Needs a non-null error, since rethrowing a null one is undefined. The caller meets this: without
// a result, the request has thrown and `failure` is set.
bool isWrongPassword(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        return failure.code() == u"WRONG_PASSWORD";
    } catch (...) {
    }
    return false;
}

}  // namespace

QCoro::Task<> DeleteAccountCardState::runRequest(QPointer<DeleteAccountCardState> self, ScreenContext screen,
                                                 QString password) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return;
    // Read before asking, because the confirmation text depends on it; it stays none when nobody
    // is signed in.
    std::optional<VipStatus> vip;
    if (const std::optional<SignedIn> signedIn = container->read(signedInProvider))
        vip = signedIn->vip;
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Thôi");
    options.destructive = true;
    QCoro::Task<bool> asking = showKxConfirmDialog(screen.view(), QStringLiteral("Xóa tài khoản?"),
                                                   deletionConfirmMessage(vip), QStringLiteral("Xóa tài khoản"), options);
    const bool confirmed = co_await std::move(asking);
    // The dialog can stay open for long. If the card or screen is gone by the answer, nothing is
    // sent, even after a yes.
    if (!confirmed || !self || !screen.mounted())
        co_return;
    // Busy starts only now, after the yes, and texts from an earlier attempt go with it.
    self->setState(true, std::nullopt, std::nullopt);

    std::exception_ptr failure;
    std::optional<DeletionScheduled> scheduled;
    try {
        const std::shared_ptr<AccountDeletionApi> api = container->read(accountDeletionApiProvider);
        QCoro::Task<DeletionScheduled> requesting = api->request(password);
        scheduled = co_await std::move(requesting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !screen.mounted())
        co_return;
    if (scheduled) {
        emit self->fieldCleared();
        // Shown before the sign-out, while the screen is still there to find the messenger from.
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(screen.view()))
            snacks->show(deletionDoneMessage(*scheduled), doneSnackMs);
        try {
            // The sign-in redirect then leaves the page.
            QCoro::Task<> leaving = container->notifier(sessionControllerProvider).logout();
            // The request is already accepted, so a failed sign-out is not reported as a failed
            // deletion.
            co_await std::move(leaving);
        } catch (...) {
        }
        // Tested once more, since the sign-out can take the page and this card away.
        if (self)
            self->setState(false, std::nullopt, std::nullopt);
        co_return;
    }
    const QString text = deleteAccountErrorText(failure);
    // A wrong password shows under the field, where it can be corrected; any other failure goes to
    // the card's notice. The unused text is cleared in both cases.
    if (isWrongPassword(failure))
        self->setState(false, text, std::nullopt);
    else
        self->setState(false, std::nullopt, text);
}

}  // namespace kx

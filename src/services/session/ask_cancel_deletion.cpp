/*
 * Asks whether a pending account deletion should be withdrawn and, on a yes, withdraws it with the
 * credentials of the sign-in attempt. The date in the question comes from the refused sign-in's
 * error.
 */
#include "services/session/ask_cancel_deletion.h"

#include "core/network/api_exception.h"
#include "services/session/account_deletion_api.h"
#include "ui/confirm_dialog.h"
#include "ui/screen_context.h"

namespace kx {

QString cancelDeletionMessage(const std::optional<QDateTime>& scheduledAt) {
    if (!scheduledAt)
        return QStringLiteral("Tài khoản đang chờ xóa. Hủy yêu cầu để tiếp tục dùng tài khoản này.");
    return QStringLiteral("Tài khoản đang chờ xóa vào ngày ") + deletionDateText(*scheduledAt) +
           QStringLiteral(". Hủy yêu cầu để tiếp tục dùng tài khoản này.");
}

// Everything is taken by value, since the e-mail and password are used after the dialog and must
// live in the coroutine.
QCoro::Task<bool> askCancelDeletion(ScreenContext screen, ApiException error, QString email, QString password) {
    const QString message = cancelDeletionMessage(pendingDeletionDate(error));
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Để nguyên");
    options.destructive = false;
    QCoro::Task<bool> question = showKxConfirmDialog(screen.view(), QStringLiteral("Hủy yêu cầu xóa tài khoản?"),
                                                     message, QStringLiteral("Hủy yêu cầu xóa"), options);
    const bool confirmed = co_await std::move(question);
    // The container is checked after the dialog because the screen may go away while it is open.
    // That ends like a refusal, with nothing sent.
    if (!confirmed || !screen.container())
        co_return false;
    // The local pointer keeps the API object alive while its cancel coroutine is suspended.
    const std::shared_ptr<AccountDeletionApi> api = screen.container()->read(accountDeletionApiProvider);
    QCoro::Task<> cancelling = api->cancel(email, password);
    co_await std::move(cancelling);
    co_return true;
}

}  // namespace kx

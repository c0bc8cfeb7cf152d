/*
 * Signs a user in and moves on from the sign-in page. submitLogin() returns the text to show, or
 * none when there is nothing to report: after success, after handing over to the device-limit
 * page, or when the screen has gone. goAfterSignIn() is a separate step that asks authRedirect()
 * where the current session belongs.
 */
#include "features/auth/sign_in_flow.h"

#include "core/network/api_exception.h"
#include "services/session/ask_cancel_deletion.h"
#include "services/session/auth_error_text.h"
#include "services/session/auth_exceptions.h"
#include "features/auth/auth_redirect.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_holders.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

namespace kx {

QCoro::Task<std::optional<QString>> submitLogin(ScreenContext screen, std::optional<QString> from, QString login,
                                                QString password, bool retryAfterCancel) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return authErrorText(nullptr);

    std::exception_ptr failure;
    try {
        QCoro::Task<SignedIn> signingIn = container->notifier(sessionControllerProvider).login(login, password);
        const SignedIn signedIn = co_await std::move(signingIn);
        // The security-question step needs the password once more; a forced password change
        // comes first and keeps its own.
        if (signedIn.needsSecurityQuestion && !signedIn.mustChangePassword)
            container->notifier(recentPasswordProvider).setState(password);
        co_return std::nullopt;
    } catch (const DeviceLimitException& refused) {
        // The credentials and device lists are stored before the push, so they are in place when
        // the page opens.
        container->notifier(pendingDeviceLimitProvider)
            .setState(PendingDeviceLimit{login, password, refused.existingDevice(), refused.devices()});
        Router* router = screen.router();
        if (screen.mounted() && router)
            router->push(withFrom(QStringLiteral("/gioi-han-thiet-bi"), from));
        co_return std::nullopt;
    } catch (...) {
        // The exception is kept for later because co_await is not allowed inside a catch block,
        // and the question below has to be awaited.
        failure = std::current_exception();
    }

    std::optional<ApiException> serviceError;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        serviceError = error;
    } catch (...) {
        co_return authErrorText(failure);
    }
    if (serviceError->code() != u"ACCOUNT_DELETION_PENDING" || !retryAfterCancel || !screen.mounted())
        co_return authErrorText(failure);

    bool cancelled = false;
    try {
        QCoro::Task<bool> question = askCancelDeletion(screen, *serviceError, login, password);
        cancelled = co_await std::move(question);
    } catch (...) {
        co_return authErrorText(std::current_exception());
    }
    if (!cancelled)
        co_return QStringLiteral("Tài khoản đang chờ xóa. Đăng nhập lại và chọn \"Hủy yêu cầu xóa\" nếu đổi ý.");
    // The screen is checked again because it can close while the question is open; the login is
    // then not repeated.
    if (!screen.mounted())
        co_return std::nullopt;
    // Passing false ends the recursion after one retry: a second ACCOUNT_DELETION_PENDING returns
    // its error text instead of asking again.
    QCoro::Task<std::optional<QString>> again = submitLogin(screen, from, login, password, false);
    co_return co_await std::move(again);
}

void goAfterSignIn(const ScreenContext& screen) {
    Router* router = screen.router();
    if (!screen.mounted() || !screen.container() || !router)
        return;
    const AsyncValue<SessionState> session = screen.container()->read(sessionControllerProvider);
    // A session without a value is passed as none; when no target comes back, the route stays as
    // it is.
    const std::optional<QString> target =
        authRedirect(session.hasValue() ? std::optional(session.value()) : std::nullopt, router->location());
    if (target)
        router->replace(*target);
}

}  // namespace kx

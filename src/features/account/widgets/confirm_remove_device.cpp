/*
 * Runs the sign-out of a device as one coroutine: ask, remove, report a failure, reload the list.
 * It suspends at the question and again at the removal, and the screen may be gone after either,
 * so messages go through `tell`, which checks that first.
 */
#include "features/account/widgets/confirm_remove_device.h"

#include "core/network/api_exception.h"
#include "features/account/account_data.h"
#include "features/account/widgets/account_texts.h"
#include "services/session/session_controller.h"
#include "platform/provider/provider_container.h"
#include "ui/confirm_dialog.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

namespace kx {

namespace {

constexpr int snackMs = 4000;

void tell(const ScreenContext& context, const QString& text) {
    if (!context.mounted())
        return;
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(context.view()))
        snacks->show(text, snackMs);
}

}  // namespace

// Both parameters are taken by value, so the coroutine owns them across its suspensions;
// references could dangle once the caller has returned.
QCoro::Task<> confirmRemoveDevice(ScreenContext context, AuthDevice device) {
    ConfirmOptions options;
    options.destructive = true;
    QCoro::Task<bool> asking = showKxConfirmDialog(
        context.view(), QStringLiteral("Đăng xuất thiết bị này?"),
        hub::deviceTitle(device) + QStringLiteral(" sẽ phải đăng nhập lại. Phim đã tải trên máy đó sẽ không mở được."),
        QStringLiteral("Đăng xuất"), options);
    const bool confirmed = co_await std::move(asking);
    ProviderContainer* container = context.container();
    // A "no" or a missing container ends here, before the reload at the bottom.
    if (!confirmed || !container)
        co_return;
    try {
        QCoro::Task<> removing = container->notifier(sessionControllerProvider).removeDevice(device.id, device.current);
        co_await std::move(removing);
    } catch (const ApiException& error) {
        // An `ApiException` brings its own message to show; anything else gets the fixed text
        // below.
        tell(context, error.message());
    } catch (...) {
        tell(context, QStringLiteral("Không đăng xuất được thiết bị"));
    }
    // Reload whatever happened: the row may be gone even when the answer was lost.
    container->invalidate(hub::accountDevicesProvider);
}

}  // namespace kx

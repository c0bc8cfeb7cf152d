/*
 * Answers the phone screen's prompts with the app's real dialogs. Each coroutine method forwards
 * to a shared dialog function and finishes with its result, while toast returns at once. The class
 * holds no state, so the instance made by the provider can serve several callers.
 */
#include "features/downloads/phone_downloads_prompts.h"

#include "features/downloads/storage_picker.h"
#include "features/downloads/vip_invite.h"
#include "ui/confirm_dialog.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

namespace kx {

namespace {

constexpr int phoneDownloadsToastMs = 4000;

class KitPhoneDownloadsPrompts final : public PhoneDownloadsPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) override {
        QCoro::Task<bool> asking = askDownloadsQuestion(context, std::move(question));
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem* context, StorageLocation current,
                                                            QList<StorageLocation> places) override {
        // The last argument is the picker's button text, "save here".
        QCoro::Task<std::optional<StorageLocation>> picking =
            showStoragePicker(context, std::move(current), std::move(places), QStringLiteral("Lưu ở đây"));
        co_return co_await std::move(picking);
    }

    QCoro::Task<> vipInvite(QQuickItem* context) override {
        // The invitation takes a screen context rather than an item, so it is looked up from the
        // item first.
        QCoro::Task<> inviting = showVipInvite(ScreenContext::of(context));
        co_await std::move(inviting);
    }

    void toast(QQuickItem* context, QString text) override {
        // Without a snack-bar host the message is dropped, so nothing may depend on its being
        // seen.
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(context))
            snacks->show(text, phoneDownloadsToastMs);
    }
};

}  // namespace

const Provider<std::shared_ptr<PhoneDownloadsPrompts>> phoneDownloadsPromptsProvider(
    "phoneDownloadsPromptsProvider",
    [](Ref&) { return std::shared_ptr<PhoneDownloadsPrompts>(std::make_shared<KitPhoneDownloadsPrompts>()); });

}  // namespace kx

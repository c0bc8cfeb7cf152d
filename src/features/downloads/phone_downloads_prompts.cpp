#include "features/downloads/phone_downloads_prompts.h"

#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

namespace kx {

namespace {

constexpr int phoneDownloadsToastMs = 4000;

class KitPhoneDownloadsPrompts final : public PhoneDownloadsPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) override {
        ConfirmOptions options;
        options.cancelLabel = question.cancelLabel;
        options.destructive = question.destructive;
        QCoro::Task<bool> asking =
            showKxConfirmDialog(context, question.title, question.message, question.confirmLabel, options);
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem*, StorageLocation,
                                                            QList<StorageLocation>) override {
        co_return std::nullopt;
    }

    QCoro::Task<> vipInvite(QQuickItem*) override { co_return; }

    void toast(QQuickItem* context, QString text) override {
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(context))
            snacks->show(text, phoneDownloadsToastMs);
    }
};

}  // namespace

const Provider<std::shared_ptr<PhoneDownloadsPrompts>> phoneDownloadsPromptsProvider(
    "phoneDownloadsPromptsProvider",
    [](Ref&) { return std::shared_ptr<PhoneDownloadsPrompts>(std::make_shared<KitPhoneDownloadsPrompts>()); });

}  // namespace kx

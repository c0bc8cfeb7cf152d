/*
 * Shows the desktop downloads screen's questions and notices through the shared confirm dialog.
 * The provider at the end supplies the implementation; its questions go through
 * askDownloadsQuestion, while notices open the dialog directly, both with the desktop layout.
 */
#include "features/downloads/win_downloads_prompts.h"

#include "core/layout/form_factor.h"
#include "ui/confirm_dialog.h"

namespace kx {

QCoro::Task<bool> askDownloadsQuestion(QQuickItem* context, WinDownloadsQuestion question, ConfirmOptions options) {
    // The question's cancel label and destructive flag replace whatever the caller put in the
    // options; the other options pass through.
    options.cancelLabel = question.cancelLabel;
    options.destructive = question.destructive;
    QCoro::Task<bool> asking =
        showKxConfirmDialog(context, question.title, question.message, question.confirmLabel, options);
    co_return co_await std::move(asking);
}

namespace {

class KitWinDownloadsPrompts final : public WinDownloadsPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) override {
        ConfirmOptions options;
        options.layout = AppLayout::desktop;
        QCoro::Task<bool> asking = askDownloadsQuestion(context, std::move(question), options);
        co_return co_await std::move(asking);
    }

    QCoro::Task<> notice(QQuickItem* context, QString message, QString title) override {
        // The kit's dialog with one way out: both buttons close it.
        ConfirmOptions options;
        options.cancelLabel = QStringLiteral("Đóng");
        options.layout = AppLayout::desktop;
        QCoro::Task<bool> showing = showKxConfirmDialog(context, title, message, QStringLiteral("Đã hiểu"), options);
        // The answer is dropped: a notice only waits for the dialog to finish, whichever button
        // was pressed.
        co_await std::move(showing);
    }
};

}  // namespace

const Provider<std::shared_ptr<WinDownloadsPrompts>> winDownloadsPromptsProvider(
    "winDownloadsPromptsProvider",
    [](Ref&) { return std::shared_ptr<WinDownloadsPrompts>(std::make_shared<KitWinDownloadsPrompts>()); });

}  // namespace kx

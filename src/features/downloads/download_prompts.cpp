/*
 * Implements the download prompts with the app's own dialogs, and publishes them through a
 * provider so that callers depend only on the interface. Each question opens its dialog, suspends
 * until the user answers and hands the answer back as the task's result. The notice is different:
 * it returns at once and reports through a callback.
 */
#include "features/downloads/download_prompts.h"

#include "core/layout/tv_design_scale.h"
#include "features/downloads/confirm_download_sheet.h"
#include "features/downloads/storage_picker.h"
#include "ui/confirm_dialog.h"
#include "ui/modal_route.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

class KitDownloadPrompts final : public DownloadPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, QString title, QString message, QString confirmLabel,
                              QString cancelLabel) override {
        ConfirmOptions options;
        options.cancelLabel = std::move(cancelLabel);
        QCoro::Task<bool> asking = showKxConfirmDialog(context, std::move(title), std::move(message),
                                                       std::move(confirmLabel), options);
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem* context, StorageLocation current,
                                                            QList<StorageLocation> locations,
                                                            QString confirmLabel) override {
        QCoro::Task<std::optional<StorageLocation>> asking =
            showStoragePicker(context, std::move(current), std::move(locations), std::move(confirmLabel));
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<int>> confirmSheet(QQuickItem* context, ConfirmDownloadSheetState* sheet) override {
        static const QUrl popupUrl(QStringLiteral("qrc:/Korvanta/features/downloads/ConfirmDownloadSheet.qml"));
        // The context may be destroyed by the time it is used, so it is held as a QPointer, which
        // turns null then; without a page the scale falls back to 1.0.
        QPointer<QQuickItem> page = context;
        QCoro::Task<std::optional<QVariant>> asking =
            showKxModal(page, popupUrl,
                        {{QStringLiteral("sheet"), QVariant::fromValue(sheet)},
                         {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
        const std::optional<QVariant> answer = co_await std::move(asking);
        // Dismissal gives none, which callers can tell apart from a sheet that closed with the
        // count 0.
        if (!answer)
            co_return std::nullopt;
        co_return answer->toInt();
    }

    void notice(QQuickItem* context, QString text, QString actionLabel, std::function<void()> onAction) override {
        // Without a context or a messenger around it the notice is dropped, and onAction never
        // runs.
        SnackBarMessenger* snacks = context ? SnackBarMessenger::of(context) : nullptr;
        if (!snacks)
            return;
        snacks->show(text, SnackBarMessenger::untilClosed, actionLabel,
                     [onAction = std::move(onAction)](SnackClosedReason reason) {
                         // The snack bar reports every way of closing, so the action runs only
                         // when the user pressed it. An empty onAction is allowed.
                         if (reason == SnackClosedReason::action && onAction)
                             onAction();
                     });
    }
};

}  // namespace

const Provider<std::shared_ptr<DownloadPrompts>> downloadPromptsProvider(
    "downloadPromptsProvider",
    [](Ref&) { return std::shared_ptr<DownloadPrompts>(std::make_shared<KitDownloadPrompts>()); });

}  // namespace kx

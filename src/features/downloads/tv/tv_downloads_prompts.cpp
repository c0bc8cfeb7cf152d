#include "features/downloads/tv/tv_downloads_prompts.h"

#include "core/layout/tv_design_scale.h"
#include "ui/confirm_dialog.h"
#include "ui/modal_route.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

constexpr int tvDownloadsToastMs = 4000;

class KitTvDownloadsPrompts final : public TvDownloadsPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) override {
        ConfirmOptions options;
        options.cancelLabel = question.cancelLabel;
        options.destructive = question.destructive;
        QCoro::Task<bool> asking =
            showKxConfirmDialog(context, question.title, question.message, question.confirmLabel, options);
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<int>> choose(QQuickItem* context, TvPickerModel model) override {
        static const QUrl url(QStringLiteral("qrc:/Korvanta/features/downloads/tv/TvPickerDialog.qml"));
        QPointer<QQuickItem> page = context;
        auto state = std::make_unique<TvPickerDialogState>(model);
        QCoro::Task<std::optional<QVariant>> asking =
            showKxModal(page, url,
                        {{QStringLiteral("dialogState"), QVariant::fromValue(state.get())},
                         {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
        const std::optional<QVariant> answer = co_await std::move(asking);
        if (!answer)
            co_return std::nullopt;
        bool ok = false;
        const int index = answer->toInt(&ok);
        if (!ok || index < 0 || index >= model.options.size())
            co_return std::nullopt;
        co_return index;
    }

    void toast(QQuickItem* context, QString text) override {
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(context))
            snacks->show(text, tvDownloadsToastMs);
    }
};

}  // namespace

const Provider<std::shared_ptr<TvDownloadsPrompts>> tvDownloadsPromptsProvider(
    "tvDownloadsPromptsProvider",
    [](Ref&) { return std::shared_ptr<TvDownloadsPrompts>(std::make_shared<KitTvDownloadsPrompts>()); });

}  // namespace kx

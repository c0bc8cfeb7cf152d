/*
 * Implements the prompts of the TV downloads screen with the real dialogs and snack bar, and
 * publishes them through a provider. Callers reach them only as the abstract TvDownloadsPrompts,
 * so another implementation can take their place.
 */
#include "features/downloads/tv/tv_downloads_prompts.h"

#include "features/downloads/tv/tv_download_dialogs.h"
#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickItem>

namespace kx {

namespace {

constexpr int tvDownloadsToastMs = 4000;

class KitTvDownloadsPrompts final : public TvDownloadsPrompts {
public:
    QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) override {
        QCoro::Task<bool> asking = askDownloadsQuestion(context, std::move(question));
        co_return co_await std::move(asking);
    }

    QCoro::Task<std::optional<int>> choose(QQuickItem* context, TvPickerModel model) override {
        static const QUrl url(QStringLiteral("qrc:/Korvanta/features/downloads/tv/TvPickerDialog.qml"));
        // The dialog gets a raw pointer to this state. The coroutine frame owns it, so it lives
        // until the answer has arrived. The model is copied because its option count is read just
        // below.
        auto state = std::make_unique<TvPickerDialogState>(model);
        QCoro::Task<std::optional<int>> asking = askTvDialogIndex(context, url, state.get(), int(model.options.size()));
        co_return co_await std::move(asking);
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

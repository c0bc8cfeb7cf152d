/*
 * Opens the TV dialogs and turns their answers into typed values. Each method of
 * KitTvDownloadDialogs builds a state object, hands it to askTvDialogIndex() with the number of
 * valid answers, and looks up the returned index in the data the dialog was built from. A
 * dismissal and an unusable answer both come back as none.
 */
#include "features/downloads/tv/tv_download_dialogs.h"

#include "core/layout/tv_design_scale.h"
#include "features/downloads/tv/tv_no_space_dialog.h"
#include "ui/modal_route.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

QCoro::Task<std::optional<int>> askTvDialogIndex(QQuickItem* context, QUrl url, QObject* state, int count) {
    QPointer<QQuickItem> page = context;
    // Needs `state` to live until the dialog answers, because QML gets just the bare pointer; the
    // caller keeps ownership.
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(page, std::move(url),
                    {{QStringLiteral("dialogState"), QVariant::fromValue(state)},
                     {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    bool ok = false;
    const int index = answer->toInt(&ok);
    // The ok flag matters because toInt() gives 0 for a value it cannot convert, which would
    // otherwise pass as the first choice. With a count of 0 no index is accepted.
    if (!ok || index < 0 || index >= count)
        co_return std::nullopt;
    co_return index;
}

namespace {

class KitTvDownloadDialogs final : public TvDownloadDialogs {
public:
    QCoro::Task<std::optional<TvLocationPlan>> pickLocation(QQuickItem* context, TvConfirmDownloadModel model) override {
        static const QUrl url(QStringLiteral("qrc:/Korvanta/features/downloads/tv/TvConfirmDownloadDialog.qml"));
        // Owned by this frame, so the state outlives the wait below and can still be read
        // afterwards.
        auto state = std::make_unique<TvConfirmDownloadDialogState>(std::move(model));
        const int count = int(state->model().plans.size());
        QCoro::Task<std::optional<int>> asking = askTvDialogIndex(context, url, state.get(), count);
        const std::optional<int> index = co_await std::move(asking);
        if (!index)
            co_return std::nullopt;
        // The index refers to the plans in model order, as set in the buttons' `plan` entry, not
        // to the sorted buttons.
        co_return state->model().plans[*index];
    }

    QCoro::Task<std::optional<TvNoSpaceChoice>> noSpace(QQuickItem* context, TvNoSpaceModel model) override {
        static const QUrl url(QStringLiteral("qrc:/Korvanta/features/downloads/tv/TvNoSpaceDialog.qml"));
        auto state = std::make_unique<TvNoSpaceDialogState>(std::move(model));
        // Taken once before asking, so the index is checked against and looked up in the same
        // list.
        const QList<TvNoSpaceOption> options = state->model().options();
        QCoro::Task<std::optional<int>> asking = askTvDialogIndex(context, url, state.get(), int(options.size()));
        const std::optional<int> index = co_await std::move(asking);
        if (!index)
            co_return std::nullopt;
        co_return options[*index].choice;
    }
};

}  // namespace

const Provider<std::shared_ptr<TvDownloadDialogs>> tvDownloadDialogsProvider(
    "tvDownloadDialogsProvider",
    [](Ref&) { return std::shared_ptr<TvDownloadDialogs>(std::make_shared<KitTvDownloadDialogs>()); });

}  // namespace kx

// The two TV download dialogs as questions that answer a value: the place picker and the
// no-space dialog. Both open as modal routes over the asking view; dismissing one (Back,
// Escape, the view going away) answers none. Tests put their own answers here.
#pragma once

#include "features/downloads/tv/tv_confirm_download_dialog.h"
#include "features/downloads/tv/tv_no_space_model.h"
#include "platform/provider/providers.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class TvDownloadDialogs {
public:
    virtual ~TvDownloadDialogs() = default;
    // The chosen plan; none when dismissed or "Hủy" is chosen.
    virtual QCoro::Task<std::optional<TvLocationPlan>> pickLocation(QQuickItem* context,
                                                                    TvConfirmDownloadModel model) = 0;
    // The chosen option; none when dismissed.
    virtual QCoro::Task<std::optional<TvNoSpaceChoice>> noSpace(QQuickItem* context, TvNoSpaceModel model) = 0;
};

extern const Provider<std::shared_ptr<TvDownloadDialogs>> tvDownloadDialogsProvider;

// Opens the TV dialog `url` with `state` as its dialogState, scaled to the design around
// the context; the index it answered with when in [0, count), else none.
QCoro::Task<std::optional<int>> askTvDialogIndex(QQuickItem* context, QUrl url, QObject* state, int count);

}  // namespace kx

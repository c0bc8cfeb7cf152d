// What the TV downloads screen shows over its page: the kit's confirm dialog (TV form),
// the place and night pickers, and a snack bar. Tests put their own answers here.
#pragma once

#include "features/downloads/tv/tv_downloads_pickers.h"
#include "features/downloads/win_downloads_prompts.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class TvDownloadsPrompts {
public:
    virtual ~TvDownloadsPrompts() = default;
    // True when confirmed; false when cancelled, dismissed or without a window.
    virtual QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) = 0;
    // The chosen option's index; none when dismissed.
    virtual QCoro::Task<std::optional<int>> choose(QQuickItem* context, TvPickerModel model) = 0;
    // A floating snack when the page has a snack-bar host; nothing otherwise.
    virtual void toast(QQuickItem* context, QString text) = 0;
};

extern const Provider<std::shared_ptr<TvDownloadsPrompts>> tvDownloadsPromptsProvider;

}  // namespace kx

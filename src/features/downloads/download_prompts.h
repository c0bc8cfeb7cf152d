// The questions and notices of the phone download flow: the kit's confirm dialog, the
// storage picker, the confirmation sheet and the notice at the bottom of the window.
// Tests put their own answers here.
#pragma once

#include "features/downloads/storage_locations.h"
#include "platform/provider/providers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class ConfirmDownloadSheetState;

class DownloadPrompts {
public:
    virtual ~DownloadPrompts() = default;
    // True when confirmed; false when cancelled, dismissed or without a window.
    virtual QCoro::Task<bool> confirm(QQuickItem* context, QString title, QString message, QString confirmLabel,
                                      QString cancelLabel) = 0;
    // The chosen place, or none when dismissed.
    virtual QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem* context, StorageLocation current,
                                                                    QList<StorageLocation> locations,
                                                                    QString confirmLabel) = 0;
    // Opens the confirmation sheet over `sheet`; the count it closed with, or none when
    // it was dismissed.
    virtual QCoro::Task<std::optional<int>> confirmSheet(QQuickItem* context, ConfirmDownloadSheetState* sheet) = 0;
    // A notice that stays until it is dismissed, with one action.
    virtual void notice(QQuickItem* context, QString text, QString actionLabel, std::function<void()> onAction) = 0;
};

extern const Provider<std::shared_ptr<DownloadPrompts>> downloadPromptsProvider;

}  // namespace kx

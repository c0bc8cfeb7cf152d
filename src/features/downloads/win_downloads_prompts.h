// The questions and notices the desktop downloads screen shows: the kit's confirm dialog
// and the desktop notice, over the screen's window. Tests put their own answers here.
#pragma once

#include "platform/provider/provider.h"
#include "ui/confirm_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QQuickItem;

namespace kx {

struct WinDownloadsQuestion {
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel = QStringLiteral("Hủy");
    bool destructive = false;
};

class WinDownloadsPrompts {
public:
    virtual ~WinDownloadsPrompts() = default;
    // True when confirmed; false when cancelled, dismissed or without a window.
    virtual QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) = 0;
    // A card with the title, the message and "Đã hiểu"; completes when it closes.
    virtual QCoro::Task<> notice(QQuickItem* context, QString message, QString title) = 0;
};

extern const Provider<std::shared_ptr<WinDownloadsPrompts>> winDownloadsPromptsProvider;

// The kit's confirm dialog asking `question`, with `options` for the rest (the layout,
// say); every downloads screen's prompts ask this way.
QCoro::Task<bool> askDownloadsQuestion(QQuickItem* context, WinDownloadsQuestion question, ConfirmOptions options = {});

}  // namespace kx

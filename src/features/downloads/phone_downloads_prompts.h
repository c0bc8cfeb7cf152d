// The questions, pickers and snacks the phone downloads screen shows over its page: the
// kit's confirm dialog in the page's layout, the storage picker, the VIP invitation and a
// snack bar. Tests put their own answers here.
#pragma once

#include "features/downloads/storage_locations.h"
#include "features/downloads/win_downloads_prompts.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class PhoneDownloadsPrompts {
public:
    virtual ~PhoneDownloadsPrompts() = default;
    // True when confirmed; false when cancelled, dismissed or without a window.
    virtual QCoro::Task<bool> confirm(QQuickItem* context, WinDownloadsQuestion question) = 0;
    // The chosen place, or none when dismissed.
    virtual QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem* context, StorageLocation current,
                                                                    QList<StorageLocation> places) = 0;
    // Completes when the invitation has closed.
    virtual QCoro::Task<> vipInvite(QQuickItem* context) = 0;
    // A snack when the page has a snack-bar host; nothing otherwise.
    virtual void toast(QQuickItem* context, QString text) = 0;
};

extern const Provider<std::shared_ptr<PhoneDownloadsPrompts>> phoneDownloadsPromptsProvider;

}  // namespace kx

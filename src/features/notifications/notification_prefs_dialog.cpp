/*
 * Opens the preferences dialog as a modal, from one QML document for phone and desktop and another
 * for TV; each task ends when the modal's task does and drops its result.
 */
#include "features/notifications/notification_prefs_dialog.h"

#include "ui/modal_route.h"

#include <QUrl>

namespace kx {

QCoro::Task<> showNotificationPrefs(QQuickItem* context) {
    QCoro::Task<std::optional<QVariant>> showing =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/notifications/NotificationPrefsDialog.qml")), {});
    co_await std::move(showing);
}

QCoro::Task<> showTvNotificationPrefs(QQuickItem* context) {
    QCoro::Task<std::optional<QVariant>> showing = showKxModal(
        context, QUrl(QStringLiteral("qrc:/Korvanta/features/notifications/tv/TvNotificationPrefsDialog.qml")), {});
    co_await std::move(showing);
}

}  // namespace kx

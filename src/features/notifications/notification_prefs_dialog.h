// The notification centre's preferences dialog: at most 420 wide on phone and desktop;
// on TV over a dark veil, with the remote's focus kept inside. Each opening makes its
// panel afresh.
#pragma once

#include <QCoro/QCoroTask>

class QQuickItem;

namespace kx {

QCoro::Task<> showNotificationPrefs(QQuickItem* context);
QCoro::Task<> showTvNotificationPrefs(QQuickItem* context);

}  // namespace kx

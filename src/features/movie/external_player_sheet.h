// Opening an episode in another player on this computer. For now the sheet completes at
// once without showing anything.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QQuickItem;

namespace kx {

QCoro::Task<> showExternalPlayerSheet(QQuickItem* context, QString episodeId, QString fileTitle, QString heading);

}  // namespace kx

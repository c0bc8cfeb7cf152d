// Shows a saved file in the desktop's file manager.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace kx {

// The file manager selects the file when one is on the session bus (`busAddress`: a
// private bus); otherwise the desktop opens the file's folder. Every failure is ignored.
QCoro::Task<> revealInFolder(QString path, QString busAddress = {});

}  // namespace kx

// Asks the desktop's file manager to show one file, selected, through the freedesktop
// FileManager1 service on the session bus.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace kx {

// Whether a file manager took the request; false without a bus or a file manager.
// `busAddress` names a private bus (tests); the session bus when empty.
QCoro::Task<bool> showItemInFileManager(QUrl fileUri, QString busAddress = {});

}  // namespace kx

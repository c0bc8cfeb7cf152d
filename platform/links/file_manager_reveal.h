// Asks the desktop's file manager to show a file, selected, or a folder, through the
// freedesktop FileManager1 service on the session bus.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

namespace kx {

// Whether a file manager took the request; false without a bus or a file manager.
// `busAddress` names a private bus (tests); the session bus when empty.
QCoro::Task<bool> showItemInFileManager(QUrl fileUri, QString busAddress = {});
QCoro::Task<bool> showFolderInFileManager(QUrl folderUri, QString busAddress = {});

// Opens a local folder: in the file manager over the bus, else through xdg-open (see
// openWithXdgOpen); whether either took it.
QCoro::Task<bool> openFolderOnDesktop(QString folder, QString busAddress = {},
                                      std::chrono::milliseconds grace = std::chrono::seconds(5));

}  // namespace kx

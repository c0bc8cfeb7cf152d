// Shows a saved file in the desktop's file manager.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kx {

// Opens a folder with the desktop's handler; whether one took it.
using FolderOpen = std::function<QCoro::Task<bool>(QString folder)>;

// The file manager selects the file when one is on the session bus (`busAddress`: a
// private bus); otherwise `openFolder` (xdg-open when empty) opens the file's folder.
// Whether either took it; never throws.
QCoro::Task<bool> revealInFolder(QString path, QString busAddress = {}, FolderOpen openFolder = {});

}  // namespace kx

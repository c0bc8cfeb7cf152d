// The system dialogs of QtQuick.Dialogs, opened over the app's window: the focused Qt
// Quick window (or the first visible one) and the QML engine that made its items.
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;
class QQmlEngine;
class QQuickWindow;

namespace kx {

// None without a visible Qt Quick window.
QQuickWindow* dialogWindow();
// None when no item of the window came from QML.
QQmlEngine* dialogEngine(QQuickWindow* window);

// Makes the dialog from `qml` (e.g. "import QtQuick.Dialogs\nFolderDialog {}") over the
// app's window, named `objectName`, lets `setup` set its properties and opens it. Once
// accepted: `read` of the dialog; dismissed or gone: none. Fails when no dialog can be made.
QCoro::Task<std::optional<QVariant>> runQuickDialog(QByteArray qml, QString objectName,
                                                    std::function<void(QObject*)> setup,
                                                    std::function<QVariant(QObject*)> read);

}  // namespace kx

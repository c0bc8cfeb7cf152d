/*
 * Opens a QML dialog over the app's window and lets a coroutine wait for its end. The window is
 * found first, then the engine that belongs to it, and the dialog is made, set up and opened in
 * that order. The dialog's signals fill a shared answer and complete it, and the coroutine returns
 * what the answer then holds.
 */
#include "platform/files/dialog_window.h"

#include "platform/async/completion.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace kx {

namespace {

// Shared by the coroutine and the signal handlers, so it stays alive for whichever ends last. The
// value stays unset unless the dialog was accepted.
struct QuickDialogAnswer {
    std::shared_ptr<Completion> done = Completion::make();
    std::optional<QVariant> value;
};

}  // namespace

QQuickWindow* dialogWindow() {
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

QQmlEngine* dialogEngine(QQuickWindow* window) {
    if (QQmlEngine* engine = qmlEngine(window))
        return engine;
    // The window itself may have been made in C++ and have no engine, while the items placed in it
    // come from QML. Only direct children of the content item are looked at.
    for (QQuickItem* item : window->contentItem()->childItems()) {
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    }
    return nullptr;
}

QCoro::Task<std::optional<QVariant>> runQuickDialog(QByteArray qml, QString objectName,
                                                    std::function<void(QObject*)> setup,
                                                    std::function<QVariant(QObject*)> read) {
    QPointer<QQuickWindow> window = dialogWindow();
    QQmlEngine* engine = window ? dialogEngine(window) : nullptr;
    if (!engine)
        throw std::runtime_error("no app window to open the dialog over");
    QQmlComponent component(engine);
    component.setData(qml, QUrl());
    QPointer<QObject> dialog = component.create();
    // A syntax error or a missing QML module ends here, with the component's own message.
    if (!dialog)
        throw std::runtime_error(component.errorString().toStdString());
    // Owned by the window from here on: it goes with the window at the latest.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    dialog->setObjectName(objectName);
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow*>(window.data()));
    // Runs before the dialog opens, so the properties it sets are in place when the dialog shows.
    if (setup)
        setup(dialog);

    auto answer = std::make_shared<QuickDialogAnswer>();
    const QPointer<QObject> watched = dialog;
    // The dialog's signals are QML ones: each starts a zero timer whose timeout answers,
    // so the waiting coroutine never resumes inside the dialog's own signal.
    auto* acceptRelay = new QTimer(dialog);
    auto* rejectRelay = new QTimer(dialog);
    for (QTimer* relay : {acceptRelay, rejectRelay}) {
        relay->setSingleShot(true);
        relay->setInterval(0);
    }
    QObject::connect(dialog, SIGNAL(accepted()), acceptRelay, SLOT(start()));
    QObject::connect(dialog, SIGNAL(rejected()), rejectRelay, SLOT(start()));
    // The value is stored before the completion, since the coroutine reads it as soon as it goes
    // on. Without a read function an accepted dialog gives an invalid QVariant, which still
    // differs from the unset value of a dismissed one. An acceptance after the end changes
    // nothing.
    QObject::connect(acceptRelay, &QTimer::timeout, [answer, watched, read] {
        if (watched && !answer->done->isCompleted())
            answer->value = read ? read(watched) : QVariant();
        answer->done->complete();
    });
    QObject::connect(rejectRelay, &QTimer::timeout, [answer] { answer->done->complete(); });
    // The window may take the dialog along while it is open; without this the coroutine would wait
    // forever.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->done->complete(); });
    // Called by name, because the dialog's type is known only to QML.
    QMetaObject::invokeMethod(dialog, "open");
    co_await *answer->done;
    if (dialog)
        dialog->deleteLater();
    co_return answer->value;
}

}  // namespace kx

/*
 * Watches events through one application-wide event filter and keeps a single flag, which changes,
 * with a signal, only when an event of the other kind arrives. The application object must exist
 * at the first use, because the filter is installed only in the constructor.
 */
#include "ui/input_mode.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>

namespace kx {

InputMode::InputMode() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
    }
}

InputMode* InputMode::instance() {
    static InputMode* tracker = new InputMode();
    return tracker;
}

InputMode* InputMode::create(QQmlEngine*, QJSEngine*) {
    InputMode* tracker = instance();
    // Without this the QML engine could delete the tracker that instance() goes on returning.
    QJSEngine::setObjectOwnership(tracker, QJSEngine::CppOwnership);
    return tracker;
}

std::optional<bool> InputMode::keyboardAfter(int eventType) {
    switch (eventType) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return false;
    default:
        return std::nullopt;
    }
}

bool InputMode::eventFilter(QObject* watched, QEvent* event) {
    if (auto keyboard = keyboardAfter(event->type()))
        setKeyboard(*keyboard);
    return QObject::eventFilter(watched, event);
}

void InputMode::setKeyboard(bool keyboard) {
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    emit keyboardChanged();
}

}  // namespace kx

/*
 * Gives the search field the keyboard focus when the shortcut is pressed in the shell's window. An
 * event filter on the whole application sees the press, isSearchShortcut judges the key and
 * shellIsTopmost judges whether the shell may act. Only when both agree is the press consumed;
 * otherwise it travels on. Both shell and field must be set first.
 */
#include "ui/nav/desktop_search_shortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

bool isSearchShortcut(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (type != QEvent::KeyPress || autoRepeat)
        return false;
    if (key != Qt::Key_K)
        return false;
    // Either modifier is enough: Ctrl+K and Meta+K pass, while Ctrl+Shift+K fails the next test.
    if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    return !(modifiers & (Qt::AltModifier | Qt::ShiftModifier));
}

DesktopSearchShortcut::DesktopSearchShortcut(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

DesktopSearchShortcut::~DesktopSearchShortcut() {
    // The application object may already be gone at this point, hence the null check.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void DesktopSearchShortcut::setShell(QQuickItem* shell) {
    if (shell == m_shell)
        return;
    m_shell = shell;
    emit shellChanged();
}

void DesktopSearchShortcut::setField(QQuickItem* field) {
    if (field == m_field)
        return;
    m_field = field;
    emit fieldChanged();
}

bool shellIsTopmost(const QQuickItem* shell) {
    QQuickWindow* window = shell ? shell->window() : nullptr;
    if (!window || !shell->isVisible())
        return false;
    QQuickItem* focused = window->activeFocusItem();
    // With no focused item, or only the window's root item, nothing else claims the keyboard, so a
    // visible shell counts as topmost.
    if (!focused || focused == window->contentItem())
        return true;
    // The last case covers focus resting on a container around the shell.
    return focused == shell || shell->isAncestorOf(focused) || focused->isAncestorOf(shell);
}

bool DesktopSearchShortcut::eventFilter(QObject* watched, QEvent* event) {
    // Key events reach the window first and then each item in turn: judge each once,
    // at the window.
    if (event->type() != QEvent::KeyPress || !m_shell || !m_field || watched != m_shell->window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isSearchShortcut(key->type(), key->key(), key->modifiers(), key->isAutoRepeat()))
        return false;
    if (!shellIsCurrent())
        return false;
    m_field->forceActiveFocus(Qt::ShortcutFocusReason);
    return true;
}

}  // namespace kx

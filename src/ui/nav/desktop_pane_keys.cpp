/*
 * Moves the keyboard focus between sidebar and page on key presses seen at the shell's window. The
 * event filter finds the pane that has focus, lets paneAfterKey choose the destination and passes
 * that group to enterFocusGroup. It does nothing until shell, sidebar and page are all set, and a
 * press that moves nothing goes on to the focused item. setShell keeps the key watch on the window
 * the shell is in.
 */
#include "ui/nav/desktop_pane_keys.h"

#include "ui/focus_search.h"
#include "ui/nav/desktop_search_shortcut.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

namespace {

// The group itself counts as well as its descendants, because enterFocusGroup may give the focus
// to the group when nothing inside can take it.
bool holds(const QQuickItem* group, const QQuickItem* item) {
    return group && item && (group == item || group->isAncestorOf(item));
}

DesktopPane other(DesktopPane pane) {
    return pane == DesktopPane::sidebar ? DesktopPane::page : DesktopPane::sidebar;
}

}  // namespace

DesktopPane paneAfterKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                         DesktopPane from, bool inTextField) {
    if (type != QEvent::KeyPress || autoRepeat)
        return DesktopPane::none;
    // Shift is left out of this test because it picks the direction of F6 below.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return DesktopPane::none;
    if (key == Qt::Key_F6) {
        // The groups in order: sidebar, page. From neither, forward starts at the first.
        const bool backward = modifiers & Qt::ShiftModifier;
        if (from == DesktopPane::none)
            return backward ? DesktopPane::page : DesktopPane::sidebar;
        return other(from);
    }
    // From the page or from neither group Escape gives none, so it stays available to other
    // handlers.
    if (key == Qt::Key_Escape && !(modifiers & Qt::ShiftModifier) && from == DesktopPane::sidebar && !inTextField)
        return DesktopPane::page;
    return DesktopPane::none;
}

void enterFocusGroup(QQuickItem* group, QQuickItem* preferred) {
    if (!group)
        return;
    // A focus scope remembers only its own direct focus item, which may be another scope. The loop
    // follows these down to the innermost remembered item, and stops at a scope that remembers
    // nothing.
    QQuickItem* remembered = group->scopedFocusItem();
    while (remembered && isFocusScope(remembered) && remembered->scopedFocusItem())
        remembered = remembered->scopedFocusItem();
    QQuickItem* target = nullptr;
    // The remembered item may have become unable to take focus since, so it is checked again
    // before use.
    if (remembered && remembered != group && canTakeFocus(remembered))
        target = remembered;
    else if (holds(group, preferred) && canTakeFocus(preferred))
        target = preferred;
    else
        target = firstFocusableIn(group);
    (target ? target : group)->forceActiveFocus(Qt::OtherFocusReason);
}

DesktopPaneKeys::DesktopPaneKeys(QObject* parent) : QObject(parent) {}

DesktopPaneKeys::~DesktopPaneKeys() = default;

void DesktopPaneKeys::setShell(QQuickItem* shell) {
    if (shell == m_shell)
        return;
    // Without this a former shell that changes window would still redirect the key watch.
    disconnect(m_windowWatch);
    m_shell = shell;
    if (shell)
        m_windowWatch = connect(shell, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) { m_keys.watch(w); });
    // windowChanged reports only later changes, so the window the shell already has is passed on
    // here; null when there is no shell.
    m_keys.watch(shell ? shell->window() : nullptr);
    emit changed();
}

void DesktopPaneKeys::setSidebar(QQuickItem* sidebar) {
    if (sidebar == m_sidebar)
        return;
    m_sidebar = sidebar;
    emit changed();
}

void DesktopPaneKeys::setPage(QQuickItem* page) {
    if (page == m_page)
        return;
    m_page = page;
    emit changed();
}

void DesktopPaneKeys::setSidebarEntry(QQuickItem* entry) {
    if (entry == m_sidebarEntry)
        return;
    m_sidebarEntry = entry;
    emit changed();
}

DesktopPane DesktopPaneKeys::focusedPane() const {
    QQuickWindow* window = m_shell ? m_shell->window() : nullptr;
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (holds(m_sidebar, focused))
        return DesktopPane::sidebar;
    if (holds(m_page, focused))
        return DesktopPane::page;
    return DesktopPane::none;
}

bool DesktopPaneKeys::eventFilter(QObject* watched, QEvent* event) {
    // Judged once, at the window, before the focused item sees the key.
    if (event->type() != QEvent::KeyPress || !m_shell || !m_sidebar || !m_page || watched != m_shell->window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QQuickItem* focused = m_shell->window()->activeFocusItem();
    const bool inTextField =
        focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
    const DesktopPane to =
        paneAfterKey(key->type(), key->key(), key->modifiers(), key->isAutoRepeat(), focusedPane(), inTextField);
    // Checked before the focus moves: with something above the shell the press is not consumed and
    // goes on to it.
    if (to == DesktopPane::none || !shellIsTopmost(m_shell))
        return false;
    if (to == DesktopPane::sidebar)
        enterFocusGroup(m_sidebar, m_sidebarEntry);
    else
        enterFocusGroup(m_page);
    return true;
}

}  // namespace kx

// Moving the keyboard between the desktop shell's two focus groups, the sidebar and the
// page, as desktop programs move between panes: F6 goes to the next group and Shift+F6
// to the previous one (with two groups, both go to the other), and Escape on a sidebar
// entry goes back to the page. Escape in the sidebar's search field is the field's: the
// keyboard stays there. Inside a group Tab and the arrows stay put; these keys
// are the way out. A group is entered where the keyboard last was in it, else at its
// preferred element (the sidebar's selected entry), else at its first element; a page
// with nothing to focus takes the focus itself, so the keyboard has left the sidebar.
// Like Ctrl+K, the keys act only while nothing (a dialog, a pushed page) lies above the
// shell.
#pragma once

#include "ui/nav/window_key_watch.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class DesktopPane { none, sidebar, page };

// Where a key moves the focus from the group `from` (none: focus is in neither);
// `none` when the key does not move it. Only first presses count, and F6 with Control,
// Alt or Meta is left to others. `inTextField`: the focus is in a text field, which
// keeps its Escape.
DesktopPane paneAfterKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                         DesktopPane from, bool inTextField = false);

// Gives the focus to `group`: back to the element it last held when that can still
// take it, else to `preferred` when it can, else to the group's first element, else to
// the group itself.
void enterFocusGroup(QQuickItem* group, QQuickItem* preferred = nullptr);

class DesktopPaneKeys : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxDesktopPaneKeys)
    // The shell's view, and its two groups.
    Q_PROPERTY(QQuickItem* shell READ shell WRITE setShell NOTIFY changed)
    Q_PROPERTY(QQuickItem* sidebar READ sidebar WRITE setSidebar NOTIFY changed)
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    // Where the sidebar is entered when it remembers nothing (the selected entry).
    Q_PROPERTY(QQuickItem* sidebarEntry READ sidebarEntry WRITE setSidebarEntry NOTIFY changed)

public:
    explicit DesktopPaneKeys(QObject* parent = nullptr);
    ~DesktopPaneKeys() override;

    QQuickItem* shell() const { return m_shell; }
    void setShell(QQuickItem* shell);
    QQuickItem* sidebar() const { return m_sidebar; }
    void setSidebar(QQuickItem* sidebar);
    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    QQuickItem* sidebarEntry() const { return m_sidebarEntry; }
    void setSidebarEntry(QQuickItem* entry);

    // The group that holds the keyboard focus now.
    DesktopPane focusedPane() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_shell;
    // Keys are seen at the shell's window, before its focused item, and nowhere else.
    WindowKeyWatch m_keys{this};
    QMetaObject::Connection m_windowWatch;
    QPointer<QQuickItem> m_sidebar;
    QPointer<QQuickItem> m_page;
    QPointer<QQuickItem> m_sidebarEntry;
};

}  // namespace kx

// Ctrl+K or Command+K moves the keyboard focus to the desktop sidebar's search field
// from anywhere in the shell. The shortcut watches the application's keyboard while the
// shell is on screen; it acts only when nothing (a dialog, a page pushed over the shell)
// lies above the shell, and otherwise lets the key go on to whatever is above.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace kx {

// A first press of K with Control or Meta held, and neither Alt nor Shift; releases and
// auto-repeats do not count.
bool isSearchShortcut(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Whether the shell is the topmost thing on screen: it is shown, and the keyboard focus
// is in it, around it or nowhere (not in a dialog or another page).
bool shellIsTopmost(const QQuickItem* shell);

class DesktopSearchShortcut : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxDesktopSearchShortcut)
    // The shell's view, and the field that takes focus.
    Q_PROPERTY(QQuickItem* shell READ shell WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)

public:
    explicit DesktopSearchShortcut(QObject* parent = nullptr);
    ~DesktopSearchShortcut() override;

    QQuickItem* shell() const { return m_shell; }
    void setShell(QQuickItem* shell);
    QQuickItem* field() const { return m_field; }
    void setField(QQuickItem* field);

    bool shellIsCurrent() const { return shellIsTopmost(m_shell); }

signals:
    void shellChanged();
    void fieldChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_shell;
    QPointer<QQuickItem> m_field;
};

}  // namespace kx

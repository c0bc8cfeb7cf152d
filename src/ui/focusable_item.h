// What every focusable control of the kit shares: the activation keys (see
// activation_keys.h) and taps call the action, arrow keys move focus to the nearest
// element on that side, and the item reports whether it has focus, whether that focus
// should be highlighted (keyboard or remote in use), hover and press.
//
// The action is the handler of a signal, named by `actionSignal`: a control without a
// handler for it has no action. Subclasses decide when the item may take focus and be
// activated.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace kx {

class FocusableItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    // Take focus when first shown, if nothing else in the enclosing scope has it.
    Q_PROPERTY(bool autofocus READ autofocus WRITE setAutofocus NOTIFY autofocusChanged)
    // Whether arrow keys move focus from here; off where a container steers the arrows
    // (TV rows), which then sees them instead.
    Q_PROPERTY(bool arrowNavigation READ arrowNavigation WRITE setArrowNavigation NOTIFY arrowNavigationChanged)
    // Whether Tab stops here while the item can take focus; off for the choices of a
    // radio group but its checked one (KxRadioGroup): the group is one Tab stop.
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)
    // The name of the signal whose handler is the action ("activate", "pressed").
    Q_PROPERTY(QString actionSignal READ actionSignal WRITE setActionSignal NOTIFY actionSignalChanged)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY hasActionChanged)
    Q_PROPERTY(bool canFocus READ canFocus NOTIFY interactionChanged)
    Q_PROPERTY(bool canActivate READ canActivate NOTIFY interactionChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
    Q_PROPERTY(bool focusHighlighted READ focusHighlighted NOTIFY focusHighlightedChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool down READ down NOTIFY downChanged)
    // The length of the focus scale animation: 180 ms, none while animations are off.
    Q_PROPERTY(int scaleDuration READ scaleDuration NOTIFY scaleDurationChanged)

public:
    explicit FocusableItem(QQuickItem* parent = nullptr);

    bool autofocus() const { return m_autofocus; }
    void setAutofocus(bool autofocus);
    bool arrowNavigation() const { return m_arrowNavigation; }
    void setArrowNavigation(bool on);
    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool on);
    QString actionSignal() const { return m_actionSignal; }
    void setActionSignal(const QString& name);
    bool hasAction() const { return m_hasAction; }
    virtual bool canFocus() const;
    virtual bool canActivate() const;
    bool focused() const { return m_focused; }
    bool focusHighlighted() const;
    bool hovered() const { return m_hovered; }
    bool down() const { return m_down; }
    int scaleDuration() const;

    // Calls the action when the item may be activated; returns whether it did.
    Q_INVOKABLE bool tryActivate();

signals:
    void autofocusChanged();
    void arrowNavigationChanged();
    void tabStopChanged();
    void actionSignalChanged();
    void hasActionChanged();
    void interactionChanged();
    void focusedChanged();
    void focusHighlightedChanged();
    void hoveredChanged();
    void downChanged();
    void scaleDurationChanged();

protected:
    // Emits the action signal.
    virtual void fireAction() = 0;
    // The cursor over the item; none leaves it to what lies beneath.
    virtual std::optional<Qt::CursorShape> cursorShape() const;
    // Re-applies the interaction rules (after a subclass's inputs changed).
    void refreshInteraction();

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    bool actionConnected() const;
    void setFocused(bool focused);
    void setHovered(bool hovered);
    void setDown(bool down);
    void autofocusIfDue();
    void quietItemViewKeys();

    QString m_actionSignal;
    bool m_autofocus = false;
    bool m_arrowNavigation = true;
    bool m_tabStop = true;
    bool m_autofocusDone = false;
    bool m_complete = false;
    bool m_hasAction = false;
    bool m_focused = false;
    bool m_hovered = false;
    bool m_down = false;
    std::optional<std::pair<bool, bool>> m_applied;  // canFocus, canActivate
};

}  // namespace kx

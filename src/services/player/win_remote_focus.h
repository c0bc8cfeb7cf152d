// Where a remote's focus goes over the desktop player on the TV layout: onto a control
// when the controls come up, along and across the rows of controls, up and down an open
// panel, into a panel that opens and back to the control it opened from.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <functional>

namespace kx {

class WinRemoteFocus : public QObject {
    Q_OBJECT

public:
    // What the player tells about itself, read when the focus moves.
    struct Source {
        std::function<QQuickItem*()> view;
        std::function<bool()> remote;
        std::function<bool()> controlsShown;
        // The open panel's object name, empty for none.
        std::function<QString()> openPanel;
        // The row of the open panel the focus lands on first, empty for its first stop.
        std::function<QString()> panelRow;
    };

    explicit WinRemoteFocus(Source source, QObject* parent = nullptr);

    // The item holding the focus while no control has it, and the rows of controls from
    // top to bottom.
    void attach(QQuickItem* home, const QVariantList& rows);
    // The control holding the focus, also when one of its parts has it; null for none.
    QQuickItem* focused() const;
    QQuickItem* openPanel() const;
    QQuickItem* namedUnderView(const QString& name) const;

    void focusHome();
    // The centre card's first button while one shows (an error, a stop), else the up-next
    // card's, else play/pause; in an open panel, its chosen row.
    void focusDefault();
    // After a panel opened or closed: into the panel, or back to the control it came from.
    void afterPanelChange(int attempt = 0);
    // OK on the focused control: `beforePress` runs, then the control does what its own key
    // press does; false with no control focused.
    bool press(const std::function<void()>& beforePress);
    // An arrow while the controls show; false where the focused control of a panel takes
    // left and right itself.
    bool move(int key);
    // Hidden controls keep no focus: it would mark what cannot be seen. Shown ones always
    // have one control marked.
    void settle();

private:
    // After OK on the row `name` of an open panel: the focus stays on that row.
    void keepOnRow(const QString& name);

    Source m_source;
    QPointer<QQuickItem> m_home;
    QList<QPointer<QQuickItem>> m_rows;
    QPointer<QQuickItem> m_beforePanel;  // the control a panel opened from
    // A keyboard's focus is in a panel with a row to land on (a sheet over the controls).
    bool m_keyboardInPanel = false;
};

}  // namespace kx

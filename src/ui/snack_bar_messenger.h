// Short messages at the bottom of the window, one at a time. The window holds one host
// (KxSnackBarHost); pages reach it through their view and show a text for a while:
//
//   if (SnackBarMessenger* snacks = SnackBarMessenger::of(view))
//       snacks->show(QStringLiteral("Đã xóa"), 4000, QStringLiteral("Hoàn tác"),
//                    [](SnackClosedReason reason) { if (reason == SnackClosedReason::action) undo(); });
//
// Showing another snack replaces the one on screen; every snack reports once why it
// closed to whoever showed it. With `actionFocus` (the TV, where a remote reaches
// nothing at the bottom of the window) a snack's action takes the focus while it shows
// and gives it back to the control that had it once the snack closes.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

// The bar's top: floating `margin` above the bottom of the host, unless it would cover
// the focused control there (`focused`, in the host's coordinates; empty for none):
// then as far from the top.
qreal snackBarTop(qreal hostHeight, qreal barHeight, qreal margin, const QRectF& focused);

enum class SnackClosedReason {
    action,    // its action was pressed
    timedOut,  // its time ran out
    hidden,    // `hideCurrent` took it away
    replaced,  // a newer snack took its place
    dismissed, // the person swiped or clicked it away
};

class SnackBarMessenger : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxSnackBarMessenger)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    // How far above its usual place the current snack floats: the room a page's own
    // controls at the bottom of the window need kept clear; 0 for most snacks.
    Q_PROPERTY(qreal clearance READ clearance NOTIFY changed)
    Q_PROPERTY(bool actionFocus READ actionFocus WRITE setActionFocus NOTIFY actionFocusChanged)
    // The shown snack's action holds the focus (the view gives it to its button).
    Q_PROPERTY(bool actionFocused READ actionFocused NOTIFY changed)

public:
    using Closed = std::function<void(SnackClosedReason)>;
    // A duration for a snack that stays until it is acted on, dismissed or replaced.
    static constexpr int untilClosed = -1;

    explicit SnackBarMessenger(QQuickItem* parent = nullptr);
    ~SnackBarMessenger() override;

    // The host of the item's window; none without a window or host.
    static SnackBarMessenger* of(const QQuickItem* item);

    // Shows `text` for `durationMs` (or `untilClosed`), with an action button when
    // `actionLabel` is given, floating `clearance` higher than usual.
    void show(const QString& text, int durationMs, const QString& actionLabel = {}, Closed closed = {},
              qreal clearance = 0);
    // For views: a text without action or callback.
    Q_INVOKABLE void showText(const QString& text, int durationMs) { show(text, durationMs); }
    // Takes the current snack away (reason `hidden`); nothing without one.
    Q_INVOKABLE void hideCurrent();
    // The view's own controls.
    Q_INVOKABLE void pressAction();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE qreal barTop(qreal hostHeight, qreal barHeight, qreal margin, const QRectF& focused) const {
        return snackBarTop(hostHeight, barHeight, margin, focused);
    }

    bool showing() const { return m_showing; }
    QString text() const { return m_text; }
    QString actionLabel() const { return m_actionLabel; }
    qreal clearance() const { return m_clearance; }
    bool actionFocus() const { return m_actionFocus; }
    void setActionFocus(bool focus);
    bool actionFocused() const { return m_showing && m_actionFocus && !m_actionLabel.isEmpty(); }

signals:
    void changed();
    void actionFocusChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void close(SnackClosedReason reason);
    void registerFor(QQuickWindow* window);

    QPointer<QQuickWindow> m_window;
    QTimer m_timer;
    bool m_showing = false;
    QString m_text;
    QString m_actionLabel;
    qreal m_clearance = 0;
    Closed m_closed;
    bool m_actionFocus = false;
    // The control that had the focus before an action took it.
    QPointer<QQuickItem> m_opener;
};

}  // namespace kx

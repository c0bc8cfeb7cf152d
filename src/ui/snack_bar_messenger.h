// Short messages at the bottom of the window, one at a time. The window holds one host
// (KxSnackBarHost); pages reach it through their view and show a text for a while:
//
//   if (SnackBarMessenger* snacks = SnackBarMessenger::of(view))
//       snacks->show(QStringLiteral("Đã xóa"), 4000, QStringLiteral("Hoàn tác"),
//                    [](SnackClosedReason reason) { if (reason == SnackClosedReason::action) undo(); });
//
// Showing another snack replaces the one on screen; every snack reports once why it
// closed to whoever showed it.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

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

public:
    using Closed = std::function<void(SnackClosedReason)>;
    // A duration for a snack that stays until it is acted on, dismissed or replaced.
    static constexpr int untilClosed = -1;

    explicit SnackBarMessenger(QQuickItem* parent = nullptr);
    ~SnackBarMessenger() override;

    // The host of the item's window; none without a window or host.
    static SnackBarMessenger* of(const QQuickItem* item);

    // Shows `text` for `durationMs` (or `untilClosed`), with an action button when
    // `actionLabel` is given.
    void show(const QString& text, int durationMs, const QString& actionLabel = {}, Closed closed = {});
    // For views: a text without action or callback.
    Q_INVOKABLE void showText(const QString& text, int durationMs) { show(text, durationMs); }
    // Takes the current snack away (reason `hidden`); nothing without one.
    Q_INVOKABLE void hideCurrent();
    // The view's own controls.
    Q_INVOKABLE void pressAction();
    Q_INVOKABLE void dismiss();

    bool showing() const { return m_showing; }
    QString text() const { return m_text; }
    QString actionLabel() const { return m_actionLabel; }

signals:
    void changed();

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
    Closed m_closed;
};

}  // namespace kx

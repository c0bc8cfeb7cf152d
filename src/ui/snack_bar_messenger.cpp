/*
 * Keeps one snack at a time, and a registry by window through which of() finds the host. show()
 * closes the current snack, stores the new one and starts its timer; time-out, hiding, action and
 * dismissal all end in close(), which resets the state and then tells the callback why. The host
 * registers itself when it enters a window and withdraws when it leaves or is destroyed.
 */
#include "ui/snack_bar_messenger.h"

#include <QHash>
#include <QQuickWindow>

#include <algorithm>

namespace kx {

namespace {
QHash<const QQuickWindow*, QPointer<SnackBarMessenger>>& snackHostsByWindow() {
    static QHash<const QQuickWindow*, QPointer<SnackBarMessenger>> hosts;
    return hosts;
}
}  // namespace

qreal snackBarTop(qreal hostHeight, qreal barHeight, qreal margin, const QRectF& focused) {
    const qreal bottom = hostHeight - barHeight - margin;
    // With a host of 800, a bar of 50 and a margin of 20, the bar spans 730 to 780; a control from
    // 740 to 770 overlaps it and sends the bar to 20. One that ends exactly at 730 does not.
    const bool covers = !focused.isEmpty() && focused.bottom() > bottom && focused.top() < bottom + barHeight;
    return covers ? margin : bottom;
}

SnackBarMessenger::SnackBarMessenger(QQuickItem* parent) : QQuickItem(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { close(SnackClosedReason::timedOut); });
}

SnackBarMessenger::~SnackBarMessenger() {
    registerFor(nullptr);
}

SnackBarMessenger* SnackBarMessenger::of(const QQuickItem* item) {
    if (!item || !item->window())
        return nullptr;
    return snackHostsByWindow().value(item->window());
}

void SnackBarMessenger::show(const QString& text, int durationMs, const QString& actionLabel, Closed closed,
                             qreal clearance) {
    if (m_showing)
        close(SnackClosedReason::replaced);
    // Must come before changed(), on which the view may move the focus to the action. A focus
    // already inside this host is no place to return to and is not recorded.
    if (m_actionFocus && !actionLabel.isEmpty() && window()) {
        QQuickItem* focused = window()->activeFocusItem();
        m_opener = focused && !isAncestorOf(focused) ? focused : nullptr;
    }
    m_text = text;
    m_actionLabel = actionLabel;
    m_clearance = std::max<qreal>(0, clearance);
    m_closed = std::move(closed);
    m_showing = true;
    if (durationMs == untilClosed)
        m_timer.stop();
    else
        m_timer.start(std::max(0, durationMs));
    emit changed();
}

void SnackBarMessenger::setActionFocus(bool focus) {
    if (focus == m_actionFocus)
        return;
    m_actionFocus = focus;
    emit actionFocusChanged();
}

void SnackBarMessenger::hideCurrent() {
    close(SnackClosedReason::hidden);
}

void SnackBarMessenger::pressAction() {
    close(SnackClosedReason::action);
}

void SnackBarMessenger::dismiss() {
    close(SnackClosedReason::dismissed);
}

void SnackBarMessenger::close(SnackClosedReason reason) {
    if (!m_showing)
        return;
    m_timer.stop();
    m_showing = false;
    // Taken first: the callback may show the next snack.
    Closed closed = std::exchange(m_closed, {});
    const QPointer<QQuickItem> opener = std::exchange(m_opener, nullptr);
    emit changed();
    // The focus the action took goes back where it was, while that control is shown.
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    // If the person has meanwhile moved the focus outside the host, it stays there.
    if (opener && opener->isVisible() && opener->window() && (!focused || isAncestorOf(focused)))
        opener->forceActiveFocus(Qt::OtherFocusReason);
    // Runs last, so a snack shown from the callback finds the focus already returned and can
    // record that control as its own opener.
    if (closed)
        closed(reason);
}

void SnackBarMessenger::itemChange(ItemChange change, const ItemChangeData& value) {
    // The window is null when the item leaves its scene, which only withdraws the old entry.
    if (change == ItemSceneChange)
        registerFor(value.window);
    QQuickItem::itemChange(change, value);
}

void SnackBarMessenger::registerFor(QQuickWindow* window) {
    auto& hosts = snackHostsByWindow();
    // Another host may have registered for the same window since; its entry must stay.
    if (m_window && hosts.value(m_window) == this)
        hosts.remove(m_window);
    m_window = window;
    if (window)
        hosts.insert(window, this);
}

}  // namespace kx

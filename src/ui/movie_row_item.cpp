/*
 * Computes a card row's spacing for a layout and tracks whether the row's action signal has a
 * receiver. Connecting or disconnecting leads to refreshAction, which compares the real connection
 * state with the stored flag and signals only a difference. The label and the flag share one
 * change signal, because the heading's text depends on both.
 */
#include "ui/movie_row_item.h"

#include "theme/app_theme.h"
#include "ui/layout_value.h"

#include <QMetaMethod>

namespace kx {

MovieRowMetrics movieRowMetrics(AppLayout layout) {
    MovieRowMetrics m;
    qreal space = 14;
    switch (layout) {
    case AppLayout::phone:
        m = {16, 12, 16, 0, 0};
        space = 10;
        break;
    case AppLayout::tv:
        m = {0, 22, 8, 16, 0};
        break;
    case AppLayout::desktop:
        m = {0, 16, 0, 0, 0};
        m.scrollBarGap = 4;
        // Static, so the theme is built only once, at the first desktop call.
        static const qreal thickness = buildAppTheme().scrollBar.thickness;
        m.scrollBarThickness = thickness;
        break;
    }
    // The scroll view's own top padding already stands between heading and cards.
    m.headerSpace = m.verticalPadding > 0 ? space - m.verticalPadding / 2 : space;
    // On TV this gives 14 - 16 / 2 = 6; phone keeps 10 and desktop 14, their vertical padding
    // being 0.
    return m;
}

void MovieRowItem::setLayout(int layout) {
    const AppLayout value = appLayoutFromQml(layout);
    if (value == m_layout)
        return;
    m_layout = value;
    emit layoutChanged();
}

void MovieRowItem::setActionLabel(const QString& label) {
    if (label == m_actionLabel)
        return;
    m_actionLabel = label;
    emit actionChanged();
}

void MovieRowItem::componentComplete() {
    QQuickItem::componentComplete();
    m_complete = true;
    refreshAction();
}

void MovieRowItem::connectNotify(const QMetaMethod& signal) {
    QQuickItem::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&MovieRowItem::action))
        refreshAction();
}

void MovieRowItem::disconnectNotify(const QMetaMethod& signal) {
    // An invalid signal means that everything was disconnected at once, which may include this
    // one.
    QQuickItem::disconnectNotify(signal);
    // The connection is still counted while this runs: judge once it is gone.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&MovieRowItem::action))
        QMetaObject::invokeMethod(this, &MovieRowItem::refreshAction, Qt::QueuedConnection);
}

void MovieRowItem::refreshAction() {
    // Connections made during creation are not judged one by one; componentComplete does it once
    // at the end.
    if (!m_complete)
        return;
    const bool connected = isSignalConnected(QMetaMethod::fromSignal(&MovieRowItem::action));
    if (connected == m_hasAction)
        return;
    m_hasAction = connected;
    emit actionChanged();
}

}  // namespace kx

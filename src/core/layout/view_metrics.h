// What a view knows of the screen it draws on: the logical size, the device pixel
// ratio and the insets. Inside a TV design scale these are the scaled canvas's.
#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <optional>

class QQuickItem;
class QQuickWindow;

namespace kx {

class TvDesignScale;

struct ViewMetrics {
    QSizeF size;  // logical pixels; NaN while the view is on no screen
    qreal devicePixelRatio = 1.0;
    QMarginsF padding;
    QMarginsF viewPadding;
    QMarginsF viewInsets;
    QMarginsF systemGestureInsets;

    // A view on no screen equals another on no screen (NaN sizes compare equal here).
    friend bool operator==(const ViewMetrics& a, const ViewMetrics& b);
};

// TV screens are drawn on a canvas of this logical width, stretched to the screen.
inline constexpr qreal tvCanvasWidth = 1280;

// The stretch from the canvas to a screen `screenWidth` wide: 1 for a width that is not
// a positive number.
qreal tvDesignScaleFactor(qreal screenWidth);

// The metrics the TV canvas gives its content on a screen with `screen` metrics; none
// when the stretch is within half a percent of 1, where content is drawn unchanged.
std::optional<ViewMetrics> tvDesignMetrics(const ViewMetrics& screen);

// The metrics of the window's screen (zero insets: desktop windows have none).
ViewMetrics windowMetrics(const QQuickWindow* window);

// The metrics `item` draws with: those its nearest enclosing TV design scale gives
// its content, else its window's; a NaN size when it is in no window.
ViewMetrics viewMetricsOf(const QQuickItem* item);

// Follows the metrics of one item as it moves between windows and scales and as the
// window is resized.
class ViewMetricsWatcher : public QObject {
    Q_OBJECT

public:
    ViewMetricsWatcher(QQuickItem* item, QObject* parent = nullptr);

    const ViewMetrics& metrics() const { return m_metrics; }
    // Whether the item is on a screen: in a window, with a size.
    bool known() const;

signals:
    void changed();

private:
    void rewire();
    void refresh();

    QPointer<QQuickItem> m_item;
    ViewMetrics m_metrics;
    QList<QMetaObject::Connection> m_sourceConnections;
};

}  // namespace kx

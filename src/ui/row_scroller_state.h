// The desktop row's scroll arrows: while the mouse is over the row, a left arrow where
// the row can scroll left and a right arrow where it can scroll right. One step scrolls
// by 80 % of the visible width, never past either end.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

inline constexpr qreal rowScrollStepFraction = 0.8;
inline constexpr int rowScrollStepMs = 250;

// `offset` is how far the row is scrolled from its start, `maxExtent` how far it can
// scroll at most (0 when the content fits).
bool rowCanScrollLeft(qreal offset);
bool rowCanScrollRight(qreal offset, qreal maxExtent);
// Where one step in `direction` (-1 left, +1 right) lands.
qreal rowScrollTarget(qreal offset, qreal viewport, qreal maxExtent, int direction);

class RowScrollerState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxRowScrollerState)
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY changed)
    Q_PROPERTY(qreal maxExtent READ maxExtent WRITE setMaxExtent NOTIFY changed)
    Q_PROPERTY(qreal viewport READ viewport WRITE setViewport NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY changed)
    Q_PROPERTY(bool showLeft READ showLeft NOTIFY changed)
    Q_PROPERTY(bool showRight READ showRight NOTIFY changed)
    Q_PROPERTY(int stepMs READ stepMs CONSTANT)
    // The arrows' spoken labels.
    Q_PROPERTY(QString leftLabel READ leftLabel CONSTANT)
    Q_PROPERTY(QString rightLabel READ rightLabel CONSTANT)

public:
    using QObject::QObject;

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);
    qreal maxExtent() const { return m_maxExtent; }
    void setMaxExtent(qreal extent);
    qreal viewport() const { return m_viewport; }
    void setViewport(qreal viewport);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    // Nothing is known before the row has been laid out (a viewport above 0).
    bool showLeft() const { return m_hovered && m_viewport > 0 && rowCanScrollLeft(m_offset); }
    bool showRight() const { return m_hovered && m_viewport > 0 && rowCanScrollRight(m_offset, m_maxExtent); }
    int stepMs() const { return rowScrollStepMs; }
    QString leftLabel() const { return QStringLiteral("Cuộn sang trái"); }
    QString rightLabel() const { return QStringLiteral("Cuộn sang phải"); }

    // The offset one step in `direction` (-1 left, +1 right) scrolls to.
    Q_INVOKABLE qreal stepTarget(int direction) const;

signals:
    void changed();

private:
    void set(qreal& slot, qreal value);

    qreal m_offset = 0;
    qreal m_maxExtent = 0;
    qreal m_viewport = 0;
    bool m_hovered = false;
};

}  // namespace kx

// The state behind KxSkeleton: a block whose colour pulses slowly between two dark
// greens while content loads. Each skeleton runs its own pulse: 1.1 s from the first
// colour to the second, 1.1 s back, without end. While the platform asks apps to turn
// animations off (or while the block is hidden, or far from view) the pulse stops where
// it stands and the block keeps its colour; it goes on from there when allowed again.
#pragma once

#include "theme/palette.h"
#include "ui/near_view.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

inline constexpr QRgb skeletonFirstColor = palette::surface;       // #141C17
inline constexpr QRgb skeletonSecondColor = palette::surfaceHigh;  // #1E2A22
inline constexpr int skeletonPulseMs = 1100;

// The colour at pulse value `t` (0 to 1, clamped): the linear blend of the two greens
// at t passed through an ease-in-out curve.
QColor skeletonColorAt(qreal t);

// The pulse value `elapsedMs` into a pulse: up from 0 to 1 over 1.1 s, down again over
// the next 1.1 s, and so on.
qreal skeletonPulseAt(qint64 elapsedMs);

class SkeletonPulse;

class SkeletonItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxSkeletonItem)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ color NOTIFY pulseChanged)
    // The pulse value, 0 to 1, before easing.
    Q_PROPERTY(qreal pulse READ pulse NOTIFY pulseChanged)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY pulsingChanged)

public:
    explicit SkeletonItem(QQuickItem* parent = nullptr);
    ~SkeletonItem() override;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor color() const { return skeletonColorAt(m_pulse); }
    qreal pulse() const { return m_pulse; }
    bool pulsing() const;

signals:
    void radiusChanged();
    void pulseChanged();
    void pulsingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    friend class SkeletonPulse;
    void setPulse(qreal pulse);
    // Starts, stops or resumes the pulse as the animation setting and visibility say.
    void sync();

    qreal m_radius = 0;
    qreal m_pulse = 0;
    bool m_complete = false;
    bool m_nearView = true;  // until a frame tells otherwise
    NearViewWatch m_nearViewWatch;
    SkeletonPulse* m_controller = nullptr;  // made the first time the pulse runs
};

}  // namespace kx

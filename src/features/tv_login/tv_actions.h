// The row of a TV page's buttons: left to right at their natural sizes, 20 apart,
// wrapping onto further runs 16 below when the width runs out.
//
//   TvActions { width: parent.width; KxTvButton { label: "Thử lại" } KxTvButton { label: "Đóng" } }
#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace kx {

struct WrapRowLayout {
    QList<QPointF> positions;  // one per size, in order
    QSizeF extent;             // the widest run, and the height of all runs
};

// Places the sizes in runs no wider than `maxWidth`: a size that does not fit after
// the others of its run starts a new run (a size wider than the limit gets a run alone).
WrapRowLayout wrapRowLayout(const QList<QSizeF>& sizes, qreal maxWidth, qreal spacing, qreal runSpacing);

class TvActions : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)
    Q_PROPERTY(qreal runSpacing READ runSpacing CONSTANT)

public:
    explicit TvActions(QQuickItem* parent = nullptr);

    qreal spacing() const { return 20; }
    qreal runSpacing() const { return 16; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
};

}  // namespace kx

// The state behind KxMovieRow, the titled horizontal row of cards: its spacing by
// layout, and the heading's action, which is offered only when the row has a handler for
// it (`onAction`).
#pragma once

#include "core/layout/form_factor.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct MovieRowMetrics {
    Q_GADGET
    QML_VALUE_TYPE(kxMovieRowMetrics)
    Q_PROPERTY(qreal headerInset MEMBER headerInset)
    Q_PROPERTY(qreal cardGap MEMBER cardGap)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding)
    Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(qreal headerSpace MEMBER headerSpace)
    Q_PROPERTY(qreal scrollBarGap MEMBER scrollBarGap)
    Q_PROPERTY(qreal scrollBarThickness MEMBER scrollBarThickness)

public:
    qreal headerInset = 0;      // on both sides of the heading
    qreal cardGap = 0;          // between neighbouring cards
    qreal sidePadding = 0;      // of the scroll view, left and right
    qreal verticalPadding = 0;  // of the scroll view, top and bottom
    qreal headerSpace = 0;      // under the heading
    // The desktop row's scroll bar lies below the cards, clear of their titles: this far
    // under them and this thick (the theme's). None on phone and TV.
    qreal scrollBarGap = 0;
    qreal scrollBarThickness = 0;

    friend bool operator==(const MovieRowMetrics&, const MovieRowMetrics&) = default;
};
MovieRowMetrics movieRowMetrics(AppLayout layout);

// A row shows 4 placeholders while it loads, whatever its item count.
inline constexpr int movieRowSkeletonCount = 4;

class MovieRowItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxMovieRowItem)
    // A FormFactor layout value.
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)
    Q_PROPERTY(kx::MovieRowMetrics metrics READ metrics NOTIFY layoutChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel WRITE setActionLabel NOTIFY actionChanged)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY actionChanged)
    // What the heading shows as its action: the label, only when there is a handler.
    Q_PROPERTY(QString headerActionLabel READ headerActionLabel NOTIFY actionChanged)
    Q_PROPERTY(int skeletonCount READ skeletonCount CONSTANT)

public:
    explicit MovieRowItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

    int layout() const { return int(m_layout); }
    void setLayout(int layout);
    MovieRowMetrics metrics() const { return movieRowMetrics(m_layout); }
    QString actionLabel() const { return m_actionLabel; }
    void setActionLabel(const QString& label);
    bool hasAction() const { return m_hasAction; }
    QString headerActionLabel() const { return m_hasAction ? m_actionLabel : QString(); }
    int skeletonCount() const { return movieRowSkeletonCount; }

signals:
    void action();
    void layoutChanged();
    void actionChanged();

protected:
    void componentComplete() override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void refreshAction();

    AppLayout m_layout = AppLayout::phone;
    QString m_actionLabel;
    bool m_hasAction = false;
    bool m_complete = false;
};

}  // namespace kx

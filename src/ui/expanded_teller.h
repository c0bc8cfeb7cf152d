// Tells a reader each change of a control's `accessibleExpanded` (the QML property by
// which a control that opens a panel says whether it is open), as Qt Quick tells a change
// of checked: the control's notify signal is connected to `tell`.
#pragma once

#include <QObject>

class QQuickItem;

namespace kx {

class ExpandedTeller : public QObject {
    Q_OBJECT
public:
    explicit ExpandedTeller(QQuickItem* control);

public slots:
    void tell();

private:
    QQuickItem* m_control;
};

}  // namespace kx

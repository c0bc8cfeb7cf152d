// KxRadioGroup: the choices inside it are one radio group for the keyboard, as a reader
// expects of radio buttons. Tab stops only on the checked choice (each choice sets
// `tabStop` to whether it is checked); the arrows, which the choices leave to the group
// (`arrowNavigation: false`), move to the next choice (Down, Right) or the previous one
// (Up, Left), round at the ends, and choose it, as its activation does. A choice is any
// kit control inside the group that can take focus now, in reading order.
//
//   KxRadioGroup {
//       Column { Repeater { VipPlanChoice { tabStop: selected; arrowNavigation: false } } }
//   }
#pragma once

#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusableItem;

class RadioGroup : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxRadioGroup)

public:
    explicit RadioGroup(QQuickItem* parent = nullptr);

    // The choices that can take focus now, in reading order.
    QList<FocusableItem*> choices() const;
    // Moves `steps` choices on from the focused one (round at the ends), chooses it and
    // gives it the focus; false when no choice inside has the focus.
    Q_INVOKABLE bool step(int steps);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kx

// The state behind KxTvFocusable: any content made focusable and activatable. Its
// action is the `onActivate` handler; `enabled` decides whether it can take focus and
// be activated (a disabled one ignores taps and keys). `focusChange` reports every
// real change of focus, once.
#pragma once

#include "ui/focusable_item.h"

namespace kx {

class TvFocusableItem : public FocusableItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvFocusableItem)

public:
    explicit TvFocusableItem(QQuickItem* parent = nullptr);

signals:
    void activate();
    void focusChange(bool focused);

protected:
    void fireAction() override { emit activate(); }
};

}  // namespace kx

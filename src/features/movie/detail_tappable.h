// The state behind DetailTappable, the title page's one interactive area: its action is
// the `onActivated` handler, given while `actionable` holds. Without an action it takes no
// focus, reports no hover, ignores taps and keys and shows the basic pointer. The gold
// ring shows only while it has keyboard focus (see InputMode) and an action.
#pragma once

#include "ui/focusable_item.h"

#include <QtQml/qqmlregistration.h>

namespace kx {

class DetailTappableItem : public FocusableItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(DetailTappableItem)
    // False takes the action away while the handler stays (a layout's "no action").
    Q_PROPERTY(bool actionable READ actionable WRITE setActionable NOTIFY actionableChanged)
    Q_PROPERTY(bool hot READ hot NOTIFY hotChanged)
    Q_PROPERTY(bool ringShown READ ringShown NOTIFY ringShownChanged)

public:
    explicit DetailTappableItem(QQuickItem* parent = nullptr);

    bool actionable() const { return m_actionable; }
    void setActionable(bool actionable);
    // Hovered and enabled: what the face is built for.
    bool hot() const { return hovered() && canActivate(); }
    bool ringShown() const { return focusHighlighted() && canActivate(); }

    bool canFocus() const override;
    bool canActivate() const override;

signals:
    void activated();
    void actionableChanged();
    void hotChanged();
    void ringShownChanged();

protected:
    void fireAction() override { emit activated(); }
    std::optional<Qt::CursorShape> cursorShape() const override;

private:
    bool m_actionable = true;
};

}  // namespace kx

// A focus traversal group: Tab and Shift+Tab move between the elements inside it and
// wrap around at its ends instead of leaving it, so the keyboard stays in the sidebar
// or in the page until focus is moved between them. Arrow keys are the kit's business
// (a FocusScope around the group keeps them in as well).
#pragma once

#include "ui/nav/window_key_watch.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusGroup : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFocusGroup)

public:
    explicit FocusGroup(QQuickItem* parent = nullptr);

    // The element Tab (forward) or Shift+Tab moves to from `from`, within the group;
    // null when the group holds no other element.
    QQuickItem* nextWithin(QQuickItem* from, bool forward) const;

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowKeyWatch m_keys{this};
};

}  // namespace kx

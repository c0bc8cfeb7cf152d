// A focus traversal group: Tab and Shift+Tab move between the elements inside it and
// wrap around at its ends instead of leaving it, so the keyboard stays in the sidebar
// or in the page until focus is moved between them. Arrow keys are the kit's business
// (a FocusScope around the group keeps them in as well).
//
// With `remembersFocus`, an arrow that comes into the group from outside lands on the
// element that last had the focus in it (its first element, in reading order, before
// any had), not on whatever lies nearest to where the arrow came from.
#pragma once

#include "ui/nav/window_key_watch.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusGroup : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFocusGroup)
    Q_PROPERTY(bool remembersFocus READ remembersFocus WRITE setRemembersFocus NOTIFY remembersFocusChanged)

public:
    explicit FocusGroup(QQuickItem* parent = nullptr);

    bool remembersFocus() const { return m_remembers; }
    void setRemembersFocus(bool remembers);
    // Where focus coming from outside lands: the last element focused in the group while
    // it can still take focus, else the group's first element; null when it has none.
    QQuickItem* arrival() const;
    // The element an arrow from `from` goes to when it found `target`: `target`, unless
    // it lies in a remembering group that `from` is outside of.
    static QQuickItem* arrivalFor(const QQuickItem* from, QQuickItem* target);

    // The element Tab (forward) or Shift+Tab moves to from `from`, within the group;
    // null when the group holds no other element.
    QQuickItem* nextWithin(QQuickItem* from, bool forward) const;

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void remembersFocusChanged();

private:
    void noteFocus();

    WindowKeyWatch m_keys{this};
    bool m_remembers = false;
    QPointer<QQuickItem> m_last;
    QMetaObject::Connection m_focusWatch;
};

}  // namespace kx

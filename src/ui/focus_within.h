// KxFocusWithin: whether the window's active focus lies on an item inside this one (its
// descendants, not itself). The item never takes focus; it only watches.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusWithinItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFocusWithin)
    Q_PROPERTY(bool focusInside READ focusInside NOTIFY focusInsideChanged)

public:
    explicit FocusWithinItem(QQuickItem* parent = nullptr);

    bool focusInside() const { return m_focusInside; }

signals:
    void focusInsideChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    void refresh();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_watching;
    bool m_focusInside = false;
};

}  // namespace kx

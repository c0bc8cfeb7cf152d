// Whether the window's active focus lies inside this item: for a ring around a group
// (a row of chips) while any of its members has focus. The item itself never takes focus.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvFocusWithinItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvFocusWithinBase)
    Q_PROPERTY(bool focusInside READ focusInside NOTIFY focusInsideChanged)

public:
    explicit TvFocusWithinItem(QQuickItem* parent = nullptr);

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

// The focus handle of one item of a TV row: the row hands it out per index, the item's
// delegate attaches its focusable to it while the item exists, and the engine asks it
// for the focus. It reports when its item gains the focus.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvFocusNode : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvFocusNode)
    QML_UNCREATABLE("TV rows make their nodes")
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

public:
    TvFocusNode(int index, const QString& name, QObject* parent);
    ~TvFocusNode() override;

    int index() const { return m_index; }
    QQuickItem* item() const { return m_item; }
    // An item is attached and shown in a window.
    bool attached() const;

    // The item takes arrow keys no more itself: the row steers them.
    Q_INVOKABLE void attach(QQuickItem* item);
    // Only the attached item detaches (a late detach of a replaced item does nothing).
    Q_INVOKABLE void detach(QQuickItem* item);
    // Focuses the attached item; false when none is attached.
    bool requestFocus();

signals:
    void itemChanged();
    void focusGained(int index);

private:
    void release();

    int m_index;
    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_focusWatch;
};

}  // namespace kx

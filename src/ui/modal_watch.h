// KxModalWatch: whether a modal pop-up is up over this item's window (a pop-up of the
// window's overlay that is shown and modal). The shell hides what lies behind from the
// screen reader while one is up. The item never takes focus; it only watches.
#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ModalWatch : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxModalWatch)
    Q_PROPERTY(bool modalOpen READ modalOpen NOTIFY modalOpenChanged)

public:
    explicit ModalWatch(QQuickItem* parent = nullptr);

    bool modalOpen() const { return m_modalOpen; }

    // Whether `item`, a child of a window's overlay, is a shown modal pop-up.
    static bool isShownModal(const QQuickItem* item);
    // Whether `item` is hidden only because a modal cover hides the pages around it
    // (KxModalCover): its page is still there, behind the modal.
    static bool hiddenByCover(const QQuickItem* item);

signals:
    void modalOpenChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    // Finds the overlay again (it is made with the first pop-up) and watches its children.
    void rewatch();
    void refresh();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_overlay;
    QList<QMetaObject::Connection> m_watching;
    bool m_modalOpen = false;
};

}  // namespace kx

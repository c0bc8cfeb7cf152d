// KxNearViewGate: fills a part of a page and says once that part has come near view
// (see near_view.h) in a frame of its window; `reached` stays true from then on. A
// section below the fold builds its cards only then, keeping its height meanwhile.
#pragma once

#include "ui/near_view.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class NearViewGate : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxNearViewGate)
    Q_PROPERTY(bool reached READ reached NOTIFY reachedChanged)

public:
    explicit NearViewGate(QQuickItem* parent = nullptr);

    bool reached() const { return m_reached; }

signals:
    void reachedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch();
    void reach();

    bool m_reached = false;
    NearViewWatch m_watch;
};

}  // namespace kx

// Spare cards for a view that throws its cells away (GridView in Qt 6.4 ignores
// `reuseItems`): a cell takes its card from the pool, and a card whose cell is gone
// (its visual parent cleared) waits hidden in the pool until a new cell takes it with
// other initial values. Building a card costs far more than giving it a new index, so
// scrolling a long grid then builds cards only for its first screens.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;
class QQuickItem;

namespace kx {

class CardPool : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxCardPool)
    // The spare cards kept at most; more are destroyed.
    Q_PROPERTY(int maxSpare READ maxSpare WRITE setMaxSpare NOTIFY maxSpareChanged)

public:
    explicit CardPool(QObject* parent = nullptr);

    int maxSpare() const { return m_maxSpare; }
    void setMaxSpare(int count);

    // A card made from `component` inside `cell`, `initial` set on it: a spare one when
    // there is one, else a new one (null when the component fails). The pool owns it;
    // clearing its visual parent gives it back.
    Q_INVOKABLE QQuickItem* take(QQmlComponent* component, QQuickItem* cell, const QVariantMap& initial);

    // The spare cards waiting now (for tests).
    Q_INVOKABLE int spareCount() const;

signals:
    void maxSpareChanged();

private:
    QQuickItem* make(QQmlComponent* component, QQuickItem* cell, const QVariantMap& initial);
    void giveBack(QQuickItem* card);

    int m_maxSpare = 64;
    QHash<QQmlComponent*, QList<QPointer<QQuickItem>>> m_spare;
    QHash<QQuickItem*, QPointer<QQmlComponent>> m_madeFrom;
    QList<QQmlComponent*> m_watched;  // components whose spares go when they go
};

}  // namespace kx

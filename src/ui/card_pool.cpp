/*
 * Recycles items between cells, keeping spares in one list per component. take() reuses a spare or
 * builds a card, and the card's parentChanged signal leads to giveBack() once it has no visual
 * parent. The pool is the QObject parent and the cell just the visual one, which is why a card
 * survives its cell.
 */
#include "ui/card_pool.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace kx {

CardPool::CardPool(QObject* parent) : QObject(parent) {}

void CardPool::setMaxSpare(int count) {
    count = std::max(0, count);
    if (count == m_maxSpare)
        return;
    m_maxSpare = count;
    emit maxSpareChanged();
}

QQuickItem* CardPool::take(QQmlComponent* component, QQuickItem* cell, const QVariantMap& initial) {
    if (!component || !cell)
        return nullptr;
    QList<QPointer<QQuickItem>>& spare = m_spare[component];
    while (!spare.isEmpty()) {
        QPointer<QQuickItem> card = spare.takeLast();
        // The QPointer is null if the card was destroyed while it waited, so such entries are
        // dropped and the search goes on.
        if (!card)
            continue;
        // Values are set while the card is still hidden, so it does not appear in the new cell
        // with the old cell's data.
        for (auto it = initial.begin(); it != initial.end(); ++it)
            card->setProperty(it.key().toUtf8().constData(), it.value());
        card->setParentItem(cell);
        card->setVisible(true);
        return card;
    }
    return make(component, cell, initial);
}

int CardPool::spareCount() const {
    int count = 0;
    for (const auto& list : m_spare)
        for (const QPointer<QQuickItem>& card : list)
            count += card ? 1 : 0;
    return count;
}

QQuickItem* CardPool::make(QQmlComponent* component, QQuickItem* cell, const QVariantMap& initial) {
    // A component not created from QML has no creation context; the cell's context stands in.
    QQmlContext* context = component->creationContext();
    if (!context)
        context = qmlContext(cell);
    QObject* object = component->beginCreate(context);
    auto* card = qobject_cast<QQuickItem*>(object);
    if (!card) {
        if (object) {
            // beginCreate must be paired with completeCreate, even for an object that is not an
            // item and is deleted at once.
            component->completeCreate();
            delete object;
        }
        return nullptr;
    }
    // Keeps the QML engine from garbage-collecting a card that was returned to script.
    QQmlEngine::setObjectOwnership(card, QQmlEngine::CppOwnership);
    card->setParent(this);
    card->setParentItem(cell);
    // Set between beginCreate and completeCreate, so the initial values are in place before
    // bindings are first evaluated and Component.onCompleted runs.
    component->setInitialProperties(card, initial);
    component->completeCreate();
    m_madeFrom.insert(card, component);
    // One destroyed connection per component is enough, however many cards it makes.
    if (!m_watched.contains(component)) {
        m_watched.append(component);
        connect(component, &QObject::destroyed, this, [this, component] {
            m_watched.removeOne(component);
            for (const QPointer<QQuickItem>& spare : m_spare.take(component))
                if (spare)
                    spare->deleteLater();
        });
    }
    // The card outlives its cell: when the cell goes (or lets it go), it waits here.
    connect(card, &QQuickItem::parentChanged, this, [this, card] {
        if (!card->parentItem())
            giveBack(card);
    });
    connect(card, &QObject::destroyed, this, [this, card] { m_madeFrom.remove(card); });
    return card;
}

void CardPool::giveBack(QQuickItem* card) {
    QQmlComponent* component = m_madeFrom.value(card);
    // The limit spans all components: with maxSpare 64, 40 spares of one and 24 of another fill
    // the pool. The component reads null once it has been destroyed, and its returning cards are
    // then deleted.
    if (!component || spareCount() >= m_maxSpare) {
        card->deleteLater();
        return;
    }
    QList<QPointer<QQuickItem>>& spare = m_spare[component];
    // A card listed twice could be handed to two cells.
    if (spare.contains(card))
        return;
    card->setVisible(false);
    spare.append(card);
}

}  // namespace kx

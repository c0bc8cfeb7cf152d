#include "services/player/win_player_remote.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace kx {

namespace {

QPointF sceneCentre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

}  // namespace

QList<QQuickItem*> remoteFocusStops(QQuickItem* scope) {
    QList<QQuickItem*> found;
    if (!scope || !scope->isVisible() || !scope->isEnabled())
        return found;
    // Rows and flows just made place their children at their next polish: now, so that
    // the places read below are the drawn ones.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        item->ensurePolished();
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible() || !child->isEnabled() || child->opacity() <= 0)
                continue;
            if (child->activeFocusOnTab() && child->width() > 0 && child->height() > 0) {
                found.append(child);
                continue;  // a control's own parts are no stops of their own
            }
            walk(child);
        }
    };
    walk(scope);
    return found;
}

QList<QQuickItem*> remoteFocusColumn(QQuickItem* scope) {
    QList<QQuickItem*> stops = remoteFocusStops(scope);
    // By lines of 16 pixels, then from left to right: controls side by side count as one line.
    const auto line = [](const QQuickItem* item) { return qRound(sceneCentre(item).y() / 16); };
    std::stable_sort(stops.begin(), stops.end(), [&line](const QQuickItem* a, const QQuickItem* b) {
        if (line(a) != line(b))
            return line(a) < line(b);
        return sceneCentre(a).x() < sceneCentre(b).x();
    });
    return stops;
}

QQuickItem* remoteNearestStop(const QList<QQuickItem*>& stops, const QQuickItem* item) {
    if (stops.isEmpty())
        return nullptr;
    if (!item)
        return stops.first();
    const qreal x = sceneCentre(item).x();
    return *std::min_element(stops.begin(), stops.end(), [x](const QQuickItem* a, const QQuickItem* b) {
        return std::abs(sceneCentre(a).x() - x) < std::abs(sceneCentre(b).x() - x);
    });
}

QQuickItem* remoteNamedUnder(QQuickItem* scope, const QString& name) {
    if (!scope)
        return nullptr;
    QList<QQuickItem*> pending{scope};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name)
            return item;
        pending += item->childItems();
    }
    return nullptr;
}

bool remoteIsInside(const QQuickItem* item, const QQuickItem* scope) {
    for (; item; item = item->parentItem()) {
        if (item == scope)
            return true;
    }
    return false;
}

bool remoteListOpen(const QQuickItem* item) {
    if (!item || !item->inherits("QQuickComboBox"))
        return false;
    const QObject* popup = item->property("popup").value<QObject*>();
    return popup && popup->property("visible").toBool();
}

bool remoteInPopup(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

void remotePress(QQuickItem* item) {
    // A drop-down list opens its list, which then takes the arrows and OK itself.
    if (item && item->inherits("QQuickComboBox")) {
        if (QObject* popup = item->property("popup").value<QObject*>())
            QMetaObject::invokeMethod(popup, "open");
        return;
    }
    QPointer<QQuickItem> target(item);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(target, &press);
    // The click may have taken the control away (the player left, a panel closed).
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(target, &release);
}

void remoteFocus(QQuickItem* item) {
    if (!item)
        return;
    item->forceActiveFocus(Qt::TabFocusReason);
    // Scrolled lists and panels around the control bring it into their view.
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const QRectF at = item->mapRectToItem(up, QRectF(QPointF(), item->size()));
        const qreal contentY = up->property("contentY").toReal();
        const qreal room = up->height();
        const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - room);
        qreal wanted = contentY;
        if (at.top() < 0)
            wanted = contentY + at.top() - 8;
        else if (at.bottom() > room)
            wanted = contentY + at.bottom() - room + 8;
        if (wanted != contentY)
            up->setProperty("contentY", std::clamp<qreal>(wanted, 0, most));
    }
}

}  // namespace kx

// Where the controls a person sees lie: every visible item under a root that a screen
// reader names, but a pane (a frame the controls lie over, such as the player's focus
// holder), with its rectangle in the window, and the checks that no two of them lie
// on one another and that none reaches out of the window.
#pragma once

#include "input_events.h"

#include <QAccessible>
#include <QQuickItem>
#include <QRectF>
#include <QStringList>

#include <vector>

namespace kxtest {

struct NamedControl {
    QString name;
    QRectF rect;  // in the window
    const QQuickItem* item = nullptr;
};

// Drawn at all: visible, not fully transparent, and of some size.
inline bool drawnAtAll(const QQuickItem* item) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->opacity() <= 0)
            return false;
    }
    return true;
}

inline std::vector<NamedControl> namedControls(const QQuickItem* root) {
    std::vector<NamedControl> found;
    QList<const QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        const QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        const QString name = accessibleName(item);
        if (!name.isEmpty() && accessibleRole(item) != QAccessible::Pane && drawnAtAll(item))
            found.push_back({name, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), item});
        for (const QQuickItem* child : item->childItems())
            pending.append(child);
    }
    return found;
}

inline QString describeControl(const NamedControl& control) {
    const QRectF& r = control.rect;
    return QStringLiteral("\"%1\" (%2,%3 %4×%5)").arg(control.name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The pairs that share any area; a named item inside another named one is part of it.
inline QStringList overlappingControls(const std::vector<NamedControl>& controls) {
    QStringList overlaps;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const NamedControl& a = controls[i];
            const NamedControl& b = controls[j];
            if (a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                continue;
            const QRectF shared = a.rect.intersected(b.rect);
            if (shared.width() > 0 && shared.height() > 0)
                overlaps.append(describeControl(a) + QStringLiteral(" ∩ ") + describeControl(b));
        }
    }
    return overlaps;
}

inline QStringList controlsOutside(const std::vector<NamedControl>& controls, const QRectF& window) {
    QStringList outside;
    for (const NamedControl& control : controls) {
        if (!window.contains(control.rect))
            outside.append(describeControl(control));
    }
    return outside;
}

}  // namespace kxtest

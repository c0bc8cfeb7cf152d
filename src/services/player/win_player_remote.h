// How a remote's arrows move the focus over the desktop player on the TV layout: the
// player's controls lie in rows (top bar, centre, cards, bottom bar) and in panels, and a
// focus stop is any shown, enabled control that takes the focus from the keyboard.
#pragma once

#include <QList>
#include <QQuickItem>

namespace kx {

// The focus stops under `scope`, in the order they are laid out.
QList<QQuickItem*> remoteFocusStops(QQuickItem* scope);
// The stops under `scope` from top to bottom (then left to right): a panel's list.
QList<QQuickItem*> remoteFocusColumn(QQuickItem* scope);
// The stop of `stops` whose centre lies nearest `item`'s across the row; null for none.
QQuickItem* remoteNearestStop(const QList<QQuickItem*>& stops, const QQuickItem* item);
// The item of that object name in `scope`'s visual tree (a list's rows are found too).
QQuickItem* remoteNamedUnder(QQuickItem* scope, const QString& name);
// Whether `item` is `scope` or lies under it.
bool remoteIsInside(const QQuickItem* item, const QQuickItem* scope);
// Whether `item` is a drop-down list whose list is open (it takes the keys itself then).
bool remoteListOpen(const QQuickItem* item);
// Whether `item` lies in a popup (a drop-down's list, a dialog), which takes its keys.
bool remoteInPopup(const QQuickItem* item);
// OK on a focused control does what its own key press does (Space): a button clicks, a
// drop-down list opens.
void remotePress(QQuickItem* item);
// Gives `item` the keyboard focus as a key move does, so its focus mark shows.
void remoteFocus(QQuickItem* item);

}  // namespace kx

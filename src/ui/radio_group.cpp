#include "ui/radio_group.h"

#include "ui/focus_search.h"
#include "ui/focusable_item.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>

namespace kx {

namespace {

void collectChoices(QQuickItem* item, QList<FocusableItem*>& found) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (auto* choice = qobject_cast<FocusableItem*>(child); choice && choice->canFocus()) {
            found.append(choice);
            continue;
        }
        collectChoices(child, found);
    }
}

}  // namespace

RadioGroup::RadioGroup(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope, false);
}

QList<FocusableItem*> RadioGroup::choices() const {
    QList<FocusableItem*> found;
    collectChoices(const_cast<RadioGroup*>(this), found);
    QList<QRectF> rects;
    rects.reserve(found.size());
    for (const FocusableItem* choice : found)
        rects.append(choice->mapRectToScene(QRectF(0, 0, choice->width(), choice->height())));
    QList<FocusableItem*> ordered;
    ordered.reserve(found.size());
    for (int index : readingOrder(rects))
        ordered.append(found[index]);
    return ordered;
}

bool RadioGroup::step(int steps) {
    const QList<FocusableItem*> now = choices();
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    qsizetype at = -1;
    for (qsizetype i = 0; i < now.size() && at < 0; ++i) {
        if (focused && (now[i] == focused || now[i]->isAncestorOf(focused)))
            at = i;
    }
    if (at < 0)
        return false;
    const qsizetype count = now.size();
    const qsizetype target = ((at + steps) % count + count) % count;
    QPointer<FocusableItem> chosen = now[target];
    // Focused first: the choice that had the focus can then stop being a Tab stop (Qt
    // keeps the Tab stop of the item that holds the focus).
    chosen->forceActiveFocus(Qt::OtherFocusReason);
    if (chosen)
        chosen->tryActivate();
    // Choosing may rebuild the choices (a list model read again, its old items taken out
    // of the group before they are deleted): the focus goes to the one that now stands
    // where the chosen one stood.
    if (!chosen || !isAncestorOf(chosen)) {
        chosen = nullptr;
        const QList<FocusableItem*> rebuilt = choices();
        if (target < rebuilt.size())
            chosen = rebuilt[target];
    }
    if (chosen && !chosen->hasActiveFocus())
        chosen->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void RadioGroup::keyPressEvent(QKeyEvent* event) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    int steps = 0;
    if (!(event->modifiers() & held)) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: steps = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: steps = -1; break;
        default: break;
        }
    }
    if (steps != 0 && step(steps)) {
        event->accept();
        return;
    }
    event->ignore();
}

}  // namespace kx

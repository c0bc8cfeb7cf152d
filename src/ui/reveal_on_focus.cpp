/*
 * Turns a keyboard focus change on a target into a deferred scroll, and keeps the registration of
 * covering items in step with their target property.
 */
#include "ui/reveal_on_focus.h"

#include "ui/focus_reveal.h"
#include "ui/input_mode.h"

namespace kx {

RevealOnFocus::RevealOnFocus(QObject* parent) : QObject(parent) {}

void RevealOnFocus::setTarget(QQuickItem* target) {
    if (target == m_target)
        return;
    QObject::disconnect(m_watching);
    m_target = target;
    if (target)
        m_watching = connect(target, &QQuickItem::activeFocusChanged, this, &RevealOnFocus::focusChanged);
    emit targetChanged();
}

void RevealOnFocus::focusChanged(bool focused) {
    if (!focused || !InputMode::instance()->keyboard())
        return;
    // Once the view has laid out whatever the move changed (a list builds rows as it goes).
    QMetaObject::invokeMethod(this, [this] {
        // By the time the queued call runs, the target may be destroyed (the QPointer is then
        // null) or have lost the focus again; neither case scrolls.
        if (m_target && m_target->hasActiveFocus())
            revealInScrollViews(m_target);
    }, Qt::QueuedConnection);
}

RevealCover::RevealCover(QObject* parent) : QObject(parent) {}

RevealCover::~RevealCover() {
    removeRevealCover(m_target);
}

void RevealCover::setTarget(QQuickItem* target) {
    if (target == m_target)
        return;
    // The old target is unregistered before the pointer is overwritten, since nothing else here
    // remembers it.
    removeRevealCover(m_target);
    m_target = target;
    addRevealCover(target);
    emit targetChanged();
}

}  // namespace kx

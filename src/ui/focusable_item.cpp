#include "ui/focusable_item.h"

#include "ui/activation_keys.h"
#include "ui/focus_reveal.h"
#include "ui/focus_search.h"
#include "ui/input_mode.h"
#include "ui/motion.h"
#include "ui/nav/focus_group.h"
#include "ui/nav/tv_sidebar_state.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QTimer>

namespace kx {

namespace {
constexpr int focusScaleMs = 180;
// How many half views an arrow scrolls at most looking for an element.
constexpr int maxScrollSteps = 4;

std::optional<FocusDirection> arrowDirection(const QKeyEvent& event) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & held)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left: return FocusDirection::left;
    case Qt::Key_Right: return FocusDirection::right;
    case Qt::Key_Up: return FocusDirection::up;
    case Qt::Key_Down: return FocusDirection::down;
    default: return std::nullopt;
    }
}
}  // namespace

FocusableItem::FocusableItem(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &QQuickItem::enabledChanged, this, &FocusableItem::refreshInteraction);
    connect(InputMode::instance(), &InputMode::keyboardChanged, this, [this] {
        if (m_focused)
            emit focusHighlightedChanged();
    });
    connect(Motion::instance(), &Motion::animationsOffChanged, this, &FocusableItem::scaleDurationChanged);
}

void FocusableItem::setAutofocus(bool autofocus) {
    if (autofocus == m_autofocus)
        return;
    m_autofocus = autofocus;
    emit autofocusChanged();
}

void FocusableItem::setArrowNavigation(bool on) {
    if (on == m_arrowNavigation)
        return;
    m_arrowNavigation = on;
    emit arrowNavigationChanged();
}

void FocusableItem::setTabStop(bool on) {
    if (on == m_tabStop)
        return;
    m_tabStop = on;
    emit tabStopChanged();
    refreshInteraction();
}

void FocusableItem::setActionSignal(const QString& name) {
    if (name == m_actionSignal)
        return;
    m_actionSignal = name;
    emit actionSignalChanged();
    refreshInteraction();
}

bool FocusableItem::canFocus() const {
    return isEnabled();
}

bool FocusableItem::canActivate() const {
    return isEnabled() && m_hasAction;
}

bool FocusableItem::focusHighlighted() const {
    return m_focused && InputMode::instance()->keyboard();
}

int FocusableItem::scaleDuration() const {
    return Motion::instance()->animationsOff() ? 0 : focusScaleMs;
}

bool FocusableItem::tryActivate() {
    if (!canActivate())
        return false;
    fireAction();
    return true;
}

std::optional<Qt::CursorShape> FocusableItem::cursorShape() const {
    if (m_hasAction)
        return Qt::PointingHandCursor;
    return std::nullopt;
}

bool FocusableItem::actionConnected() const {
    if (m_actionSignal.isEmpty())
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature((m_actionSignal + QStringLiteral("()")).toUtf8());
    const int index = metaObject()->indexOfSignal(signature.constData());
    return index >= 0 && isSignalConnected(metaObject()->method(index));
}

void FocusableItem::refreshInteraction() {
    // Handlers are connected while the item is created; judge once it is complete.
    if (!m_complete)
        return;
    if (const bool connected = actionConnected(); connected != m_hasAction) {
        m_hasAction = connected;
        emit hasActionChanged();
    }
    const bool focusable = canFocus();
    const bool activatable = canActivate();
    if (!focusable && hasActiveFocus())
        setFocus(false);
    setActiveFocusOnTab(focusable && m_tabStop);
    setAcceptedMouseButtons(activatable ? Qt::LeftButton : Qt::NoButton);
    if (const auto shape = cursorShape())
        setCursor(*shape);
    else
        unsetCursor();
    if (!activatable)
        setDown(false);
    const std::pair applied(focusable, activatable);
    if (m_applied != applied) {
        m_applied = applied;
        emit interactionChanged();
    }
    autofocusIfDue();
}

void FocusableItem::componentComplete() {
    QQuickItem::componentComplete();
    m_complete = true;
    refreshInteraction();
    quietItemViewKeys();
}

void FocusableItem::quietItemViewKeys() {
    if (!m_arrowNavigation)
        return;  // the container steers the arrows, perhaps through the view's own keys
    // A list or grid view moves its current index on the arrows that reach it, and with
    // it the focus: around focusables that would undo the focus search (Right at a row's
    // end jumping back into it), so the nearest view around leaves the arrows alone.
    for (QQuickItem* at = parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickItemView")) {
            if (at->property("keyNavigationEnabled").toBool())
                at->setProperty("keyNavigationEnabled", false);
            return;
        }
        if (at->isFocusScope() && !at->inherits("QQuickFlickable"))
            return;
    }
}

void FocusableItem::autofocusIfDue() {
    if (!m_autofocus || m_autofocusDone || !m_complete || !window() || !isVisible())
        return;
    m_autofocusDone = true;
    // After the rest of the view has been built, so that an element focused by the
    // view itself is seen first.
    QTimer::singleShot(0, this, [this] {
        QQuickItem* scope = enclosingScope(this);
        if (!scope || !canFocus() || !isVisible() || liesOnCoveredPage(this))
            return;
        QQuickItem* remembered = scope->scopedFocusItem();
        if (!remembered || remembered == this)
            forceActiveFocus(Qt::OtherFocusReason);
    });
}

void FocusableItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemActiveFocusHasChanged:
        if (value.boolValue && !canFocus()) {
            // Qt lets code focus any item; one that may not take focus gives it back
            // once the focus change is complete.
            QMetaObject::invokeMethod(this, [this] {
                if (hasActiveFocus() && !canFocus())
                    setFocus(false);
            }, Qt::QueuedConnection);
            break;
        }
        setFocused(value.boolValue);
        // Qt keeps the Tab stop of the item that holds the focus: one that stopped being
        // a Tab stop meanwhile (a radio choice no longer checked) stops once it lets go.
        if (!value.boolValue && activeFocusOnTab() != (canFocus() && m_tabStop))
            refreshInteraction();
        // Focus moved by keys must never rest where the person cannot see it: the scroll
        // views around follow, once the view has laid out whatever the move changed.
        if (value.boolValue && InputMode::instance()->keyboard()) {
            QMetaObject::invokeMethod(this, [this] {
                if (hasActiveFocus())
                    revealInScrollViews(this);
            }, Qt::QueuedConnection);
        }
        break;
    case ItemSceneChange:
        autofocusIfDue();
        if (value.window)
            quietItemViewKeys();
        break;
    case ItemVisibleHasChanged:
        autofocusIfDue();
        break;
    case ItemParentHasChanged:
        if (m_complete)
            quietItemViewKeys();
        break;
    default:
        break;
    }
}

void FocusableItem::setFocused(bool focused) {
    if (focused == m_focused)
        return;
    const bool highlighted = focusHighlighted();
    m_focused = focused;
    emit focusedChanged();
    if (highlighted != focusHighlighted())
        emit focusHighlightedChanged();
}

void FocusableItem::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void FocusableItem::setDown(bool down) {
    if (down == m_down)
        return;
    m_down = down;
    emit downChanged();
}

void FocusableItem::keyPressEvent(QKeyEvent* event) {
    if (isActivationKey(*event)) {
        if (!canFocus()) {
            event->ignore();
            return;
        }
        tryActivate();
        event->accept();
        return;
    }
    if (const auto direction = m_arrowNavigation ? arrowDirection(*event) : std::nullopt) {
        ArrowSearch search = searchInDirection(this, *direction);
        // While a scroll view around can still move that way, what lies next is in it,
        // perhaps not built yet (or only text comes first): the view moves on, building
        // rows it had not made, until one of its own elements is there or it is at its
        // end. Only then does the move leave the view.
        bool scrolled = false;
        for (int step = 0; step < maxScrollSteps; ++step) {
            QQuickItem* view = scrollViewToward(this, *direction);
            if (!view || (search.target && view->isAncestorOf(search.target)))
                break;
            scrollStep(view, *direction);
            scrolled = true;
            search = searchInDirection(this, *direction);
        }
        if (search.target) {
            FocusGroup::arrivalFor(this, search.target)->forceActiveFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
        if (scrolled) {
            event->accept();
            return;
        }
        // A dialog keeps its arrows.
        if (search.scope && (search.scope->inherits("QQuickPopupItem") || search.scope->inherits("kx::FocusKeeper"))) {
            event->accept();
            return;
        }
        // Left at the left edge of the TV shell's page goes to the sidebar's selected
        // entry; elsewhere the containers around may use the arrow.
        const bool pageEdge = search.scope && search.scope->property("leftEdgeToSidebar").toBool();
        if (*direction == FocusDirection::left && pageEdge && TvSidebarState::focusSelected()) {
            event->accept();
            return;
        }
    }
    event->ignore();
}

void FocusableItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !canActivate()) {
        event->ignore();
        return;
    }
    setDown(true);
    event->accept();
}

void FocusableItem::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_down) {
        event->ignore();
        return;
    }
    setDown(false);
    event->accept();
    if (contains(event->position()))
        tryActivate();
}

void FocusableItem::mouseUngrabEvent() {
    setDown(false);
}

void FocusableItem::hoverEnterEvent(QHoverEvent* event) {
    setHovered(true);
    event->accept();
}

void FocusableItem::hoverLeaveEvent(QHoverEvent* event) {
    setHovered(false);
    event->accept();
}

void FocusableItem::connectNotify(const QMetaMethod& signal) {
    QQuickItem::connectNotify(signal);
    if (m_complete && signal.name() == m_actionSignal.toUtf8())
        refreshInteraction();
}

void FocusableItem::disconnectNotify(const QMetaMethod& signal) {
    QQuickItem::disconnectNotify(signal);
    // The connection is still counted while this runs: judge once it is gone.
    if (m_complete && (!signal.isValid() || signal.name() == m_actionSignal.toUtf8()))
        QMetaObject::invokeMethod(this, &FocusableItem::refreshInteraction, Qt::QueuedConnection);
}

}  // namespace kx

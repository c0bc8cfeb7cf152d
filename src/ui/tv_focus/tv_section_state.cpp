/*
 * Keeps the focus position of one section and turns key presses and focus events into moves. A
 * move goes through focusIndex(), which records the target in m_pending, scrolls to it and either
 * focuses it at once or retries frame by frame until its item is attached. The item's handle then
 * reports to onNodeFocused(), which settles the index, the memory and the region's last section.
 * Handles are made on demand, and m_nodes and m_nodeOrder must change together. Moves up and down
 * are left to the enclosing region.
 */
#include "ui/tv_focus/tv_section_state.h"

#include "ui/focus_search.h"
#include "ui/nav/tv_sidebar_state.h"
#include "ui/tv_focus/tv_focus_memory.h"
#include "ui/tv_focus/tv_focus_node.h"
#include "ui/tv_focus/tv_focus_region_state.h"
#include "ui/tv_focus/tv_next_frame.h"
#include "ui/tv_focus/tv_scroll_motion.h"

#include <QQuickWindow>

#include <algorithm>

namespace kx {

namespace {
// How many frames a jump may take to build the item it lands on before the focus gives up.
constexpr int tvFramesToBuildAnItem = 30;

// Starts at the parent, so passing in a flickable yields the next one outward, which is how the
// vertical search below climbs.
QQuickItem* tvNearestFlickable(const QQuickItem* item) {
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable"))
            return at;
    }
    return nullptr;
}

bool tvScrollsHorizontally(const QQuickItem* flickable) {
    // A ListView has an orientation property; a plain Flickable lacks it, and its flick direction
    // decides instead.
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid())
        return orientation.toInt() == Qt::Horizontal;
    // Flickable.HorizontalFlick
    return flickable->property("flickableDirection").toInt() == 1;
}

QQuickItem* tvNearestVerticalFlickable(const QQuickItem* item) {
    for (QQuickItem* at = tvNearestFlickable(item); at; at = tvNearestFlickable(at)) {
        if (!tvScrollsHorizontally(at))
            return at;
    }
    return nullptr;
}

QRectF tvSceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Scrolls the vertical view around `element` so that it is in view; false when it had
// to fit and is taller than the view.
bool tvReveal(QQuickItem* element, bool mustFit) {
    QQuickItem* flickable = tvNearestVerticalFlickable(element);
    // Having nothing to scroll counts as success, so the caller does not go on to its fallback.
    if (!flickable || !element->window() || flickable->height() <= 0)
        return true;
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content)
        return true;
    // Measured in content coordinates, which do not depend on the present scroll position.
    const QRectF box = element->mapRectToItem(content, QRectF(0, 0, element->width(), element->height()));
    // The contentY values that align the element with the view's top and bottom edges. An element
    // from 500 to 700 in a view 600 high gives 500 and 100, and a contentY between the two shows
    // it whole.
    const qreal top = box.top();
    const qreal bottom = box.bottom() - flickable->height();
    // An element taller than the view turns the pair around: from 500 to 1300 in the same view,
    // bottom is 700 and top is 500.
    if (mustFit && bottom > top + tvMinScrollStep)
        return false;
    const qreal current = flickable->property("contentY").toReal();
    const qreal origin = flickable->property("originY").toReal();
    const qreal least = origin - flickable->property("topMargin").toReal();
    // The upper limit is kept from falling below the lower one, as std::clamp requires, even when
    // the content is shorter than the view.
    const qreal most = std::max(least, origin + flickable->property("contentHeight").toReal() +
                                           flickable->property("bottomMargin").toReal() - flickable->height());
    if (current > top)
        tvAnimateScroll(flickable, "contentY", std::clamp(top, least, most));
    else if (current < bottom)
        tvAnimateScroll(flickable, "contentY", std::clamp(bottom, least, most));
    return true;
}
}  // namespace

TvSectionState::TvSectionState(QObject* parent) : QObject(parent) {}

TvSectionState::~TvSectionState() {
    if (m_region)
        m_region->unregisterSection(this);
    // The handles are children of this object and would go with it anyway, but here they go while
    // the section's members still exist.
    for (TvFocusNode* node : std::as_const(m_nodes))
        delete node;
}

void TvSectionState::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    for (const auto& connection : std::as_const(m_viewWatch))
        disconnect(connection);
    m_viewWatch.clear();
    m_view = view;
    if (view) {
        // A view built before it is placed in the tree looks for its region again once its parent
        // or window changes.
        m_viewWatch << connect(view, &QQuickItem::parentChanged, this, &TvSectionState::findRegion);
        m_viewWatch << connect(view, &QQuickItem::windowChanged, this, &TvSectionState::findRegion);
        m_viewWatch << connect(view, &QQuickItem::activeFocusChanged, this, [this] {
            // Only a loss is taken from the view. A gain is set in onNodeFocused(), which needs
            // m_hasFocus still false to recognise an entry.
            if (m_view && !m_view->hasActiveFocus())
                setHasFocus(false);
        });
    }
    findRegion();
    // The region's own state may be set up later in the same build.
    QMetaObject::invokeMethod(this, &TvSectionState::findRegion, Qt::QueuedConnection);
    emit viewChanged();
}

void TvSectionState::findRegion() {
    TvFocusRegionState* found = m_view ? TvFocusRegionState::enclosing(m_view) : nullptr;
    if (found != m_region) {
        if (m_region)
            m_region->unregisterSection(this);
        m_region = found;
    }
    // Runs even when the region is unchanged: registering again adds no duplicate but gives the
    // first focus another chance, for instance once the view is in a window.
    if (m_region)
        m_region->registerSection(this);
}

void TvSectionState::setItemCount(int count) {
    count = std::max(0, count);
    if (count == m_itemCount)
        return;
    const int before = focusedIndex();
    m_itemCount = count;
    // Handles past the new end go at once.
    const QList<int> indexes = m_nodes.keys();
    // The loop runs over a copy of the keys because dropNode() changes m_nodes.
    for (int index : indexes) {
        if (index >= count)
            dropNode(index);
    }
    if (m_pending && *m_pending >= count)
        m_pending.reset();
    // A row whose items arrive late can still take the first focus.
    if (count > 0 && m_region)
        m_region->registerSection(this);
    emit itemCountChanged();
    if (before != focusedIndex())
        emit focusedIndexChanged();
}

void TvSectionState::setOrder(qreal order) {
    if (order == m_order)
        return;
    m_order = order;
    emit orderChanged();
}

void TvSectionState::setMemoryKey(const QString& key) {
    if (key == m_memoryKey)
        return;
    m_memoryKey = key;
    // Once an item here has settled with the focus, a new key no longer overrides the position.
    if (!m_touched)
        setCurrentIndex(appTvFocusMemory().indexOf(key).value_or(0));
    emit memoryKeyChanged();
}

void TvSectionState::setRevealItem(QQuickItem* item) {
    if (item == m_revealItem)
        return;
    m_revealItem = item;
    emit revealItemChanged();
}

int TvSectionState::focusedIndex() const {
    // The stored index is clamped only on reading. With 7 stored, a count of 5 gives 4 and a later
    // count of 10 gives 7 again; an empty section gives 0.
    return std::clamp(m_currentIndex, 0, std::max(m_itemCount - 1, 0));
}

TvFocusRegionState* TvSectionState::region() const {
    return m_region;
}

bool TvSectionState::mounted() const {
    return m_view && m_view->window();
}

void TvSectionState::setHasFocus(bool focused) {
    if (focused == m_hasFocus)
        return;
    m_hasFocus = focused;
    emit hasFocusChanged();
}

void TvSectionState::setCurrentIndex(int index) {
    const int before = focusedIndex();
    m_currentIndex = index;
    if (before != focusedIndex())
        emit focusedIndexChanged();
}

bool TvSectionState::focusSection() {
    if (!hasItems())
        return false;
    focusIndex(focusedIndex());
    return true;
}

void TvSectionState::focusIndex(int index) {
    if (!hasItems())
        return;
    const int target = std::clamp(index, 0, m_itemCount - 1);
    // Recorded before scrolling or focusing, so that onNodeFocused() takes the arrival as asked
    // for and not as traversal.
    m_pending = target;
    TvFocusNode* node = nodeFor(target);
    const bool jumped = scrollToIndex(target);
    // After a jump the focus waits for a frame even if the jump itself has already attached the
    // item.
    if (!jumped && node->attached()) {
        node->requestFocus();
        return;
    }
    focusWhenBuilt(target, tvFramesToBuildAnItem);
}

// Each call waits one frame, then focuses, stops or calls itself with one frame less. Starting at
// 30, the last try runs with framesLeft at 1 and schedules no further one.
void TvSectionState::focusWhenBuilt(int target, int framesLeft) {
    tvAfterNextFrame(m_view, this, [this, target, framesLeft] {
        // Gone, or another item was asked for (or focused) meanwhile.
        if (!mounted() || m_pending != target)
            return;
        if (TvFocusNode* built = existingNode(target); built && built->attached()) {
            built->requestFocus();
        } else if (framesLeft > 1) {
            // The jump may have used a layout from before a change of the items: aim again.
            scrollToIndex(target);
            focusWhenBuilt(target, framesLeft - 1);
        }
    });
}

TvFocusNode* TvSectionState::nodeFor(int index) {
    if (TvFocusNode* node = m_nodes.value(index))
        return node;
    auto* node = new TvFocusNode(index, QStringLiteral("tv-%1-%2").arg(m_memoryKey).arg(index), this);
    connect(node, &TvFocusNode::focusGained, this, &TvSectionState::onNodeFocused);
    m_nodes.insert(index, node);
    // Keeps the order in which handles were made, which is the order visibleRects() lists them in.
    m_nodeOrder.append(index);
    return node;
}

void TvSectionState::attachItem(int index, QQuickItem* item) {
    // Indexes past the count are refused, so a late delegate cannot bring back a handle that
    // setItemCount() dropped.
    if (index < 0 || index >= m_itemCount || !item)
        return;
    nodeFor(index)->attach(item);
}

void TvSectionState::detachItem(int index, QQuickItem* item) {
    TvFocusNode* node = existingNode(index);
    if (!node)
        return;
    node->detach(item);
    // Only built items and the one the section points at keep a handle.
    if (!node->item() && index != m_currentIndex && m_pending != index)
        dropNode(index);
}

void TvSectionState::dropNode(int index) {
    // Taken out of both containers before the delete, so a lookup made while the handle is being
    // destroyed no longer finds it.
    TvFocusNode* node = m_nodes.take(index);
    m_nodeOrder.removeOne(index);
    delete node;
}

bool TvSectionState::key(int key) {
    switch (key) {
    case Qt::Key_Right:
        // At the last item the key still counts as used, so it does not travel on out of the
        // section.
        if (focusedIndex() < m_itemCount - 1)
            focusIndex(focusedIndex() + 1);
        return true;
    case Qt::Key_Left:
        if (focusedIndex() > 0) {
            focusIndex(focusedIndex() - 1);
            return true;
        }
        // At index 0 the key counts as used only if the sidebar took the focus.
        return TvSidebarState::focusSelected();
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without a region the key is left to the caller; with one it counts as used even when
        // nothing lies that way.
        if (!m_region)
            return false;
        if (!m_region->moveVertical(this, key == Qt::Key_Down))
            moveBeyondRegion(key == Qt::Key_Down ? FocusDirection::down : FocusDirection::up);
        return true;
    default:
        return false;
    }
}

void TvSectionState::moveBeyondRegion(FocusDirection direction) {
    // Past the region's first or last row lies what the page shows beside it (the
    // announcement banner over the home): the nearest element that way, within the page.
    TvFocusNode* node = existingNode(focusedIndex());
    QQuickItem* from = node ? node->item() : nullptr;
    if (!from || !from->hasActiveFocus())
        return;
    QQuickItem* target = focusableInDirection(from, direction);
    // A target inside this section's own view is refused, since this move is meant to lead out of
    // it.
    if (target && !(m_view && m_view->isAncestorOf(target)))
        target->forceActiveFocus(Qt::OtherFocusReason);
}

void TvSectionState::onNodeFocused(int index) {
    if (!mounted())
        return;
    // Both facts are read first, because the steps below overwrite the state they come from.
    const bool wasPending = m_pending == index;
    const bool entering = !m_hasFocus;
    setHasFocus(true);
    if (entering) {
        if (m_region) {
            if (TvSectionState* left = m_region->sectionEntered(this, wasPending)) {
                // Returning before anything is settled keeps this section's stored index and the
                // memory untouched by a focus that only passed through.
                left->focusSection();
                return;
            }
        }
        // Entered by the toolkit's own traversal: back to the remembered item.
        if (!wasPending && index != focusedIndex() && m_currentIndex < m_itemCount) {
            // With item 4 stored and the focus landing on item 0, it is sent on to 4. That second
            // event finds 4 pending and m_hasFocus already set, so it passes both checks and
            // settles below.
            focusIndex(focusedIndex());
            return;
        }
    }
    m_pending.reset();
    m_touched = true;
    const int previous = m_currentIndex;
    setCurrentIndex(index);
    appTvFocusMemory().setIndex(m_memoryKey, index);
    if (m_region)
        m_region->sectionFocused(this);
    // Needed for a focus that did not come through focusIndex() and so has not scrolled the
    // section yet.
    scrollToIndex(index);
    // detachItem() spares the handle the section points at. Now that the index has moved on, the
    // old one goes if no item is attached to it.
    if (TvFocusNode* node = existingNode(previous); node && previous != index && !node->item())
        dropNode(previous);
    // Moves within the section leave the page's vertical scroll alone; only an entry adjusts it.
    if (entering)
        revealSection();
}

void TvSectionState::revealSection() {
    // The reveal item has to fit whole. When it is absent, in no window or too tall, the section's
    // view is revealed instead, without that demand.
    if (m_revealItem && m_revealItem->window() && tvReveal(m_revealItem, true))
        return;
    if (m_view)
        tvReveal(m_view, false);
}

std::optional<QRectF> TvSectionState::rectOf(int index) const {
    TvFocusNode* node = existingNode(index);
    if (!node || !node->attached() || !m_view)
        return std::nullopt;
    QQuickItem* item = node->item();
    // An item without a size, or no longer under the view, has no usable place to measure from.
    if (item->width() <= 0 || item->height() <= 0 || !m_view->isAncestorOf(item))
        return std::nullopt;
    return tvSceneRect(item);
}

QList<TvItemRect> TvSectionState::visibleRects() const {
    QList<TvItemRect> out;
    QQuickItem* sectionScroll = tvNearestFlickable(m_view);
    for (int index : m_nodeOrder) {
        if (index >= m_itemCount)
            continue;
        const std::optional<QRectF> rect = rectOf(index);
        if (!rect)
            continue;
        QQuickItem* itemScroll = tvNearestFlickable(existingNode(index)->item());
        // Only a flickable between the item and the section can hide items from their neighbours;
        // one that carries the whole section is not tested.
        if (itemScroll && itemScroll != sectionScroll && itemScroll->width() > 0 && itemScroll->height() > 0) {
            const QRectF box = tvSceneRect(itemScroll);
            // In a horizontal list the centre decides. With a list from 0 to 1000, an item from
            // 900 to 1080 has its centre at 990 and stays, while one from 950 to 1130 has it at
            // 1040 and is left out. In a vertical list overlapping the viewport is enough.
            const bool seen = tvScrollsHorizontally(itemScroll)
                                  ? rect->center().x() >= box.left() && rect->center().x() <= box.right()
                                  : rect->bottom() > box.top() && rect->top() < box.bottom();
            if (!seen)
                continue;
        }
        out.append({index, *rect});
    }
    return out;
}

}  // namespace kx

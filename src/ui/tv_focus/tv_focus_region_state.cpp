/*
 * Tracks which sections of a screen can take the focus and decides where it goes when the screen
 * opens, when it is entered again and when it moves up or down. Regions are found through one
 * shared map from view to state, searched by walking up an item's parents. Registering a section
 * schedules the deferred first focus. Later a section calls sectionEntered() before
 * sectionFocused(), so the section left last is still known when the focus comes back.
 */
#include "ui/tv_focus/tv_focus_region_state.h"

#include "ui/focus_search.h"
#include "ui/nav/back_keys.h"
#include "ui/nav/tv_sidebar_state.h"
#include "ui/tv_focus/tv_focus_memory.h"
#include "ui/tv_focus/tv_next_frame.h"
#include "ui/tv_focus/tv_section_state.h"

#include <QHash>

#include <algorithm>

namespace kx {

namespace {
// The raw pointers are only compared as keys, so the entry of a view being destroyed can still be
// found and removed.
QHash<const QQuickItem*, TvFocusRegionState*>& tvRegionsByView() {
    static QHash<const QQuickItem*, TvFocusRegionState*> regions;
    return regions;
}
}  // namespace

TvFocusRegionState::TvFocusRegionState(QObject* parent) : QObject(parent) {}

TvFocusRegionState::~TvFocusRegionState() {
    setView(nullptr);
}

TvFocusRegionState* TvFocusRegionState::enclosing(const QQuickItem* item) {
    const auto& regions = tvRegionsByView();
    // The walk starts at the parent, so a region's own view finds the region around it, not its
    // own.
    for (const QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (TvFocusRegionState* region = regions.value(at))
            return region;
    }
    return nullptr;
}

void TvFocusRegionState::setView(QQuickItem* view) {
    // While the view is destroyed its pointer already reads null, but its entry remains.
    if (view == m_view && view == m_registeredView)
        return;
    auto& regions = tvRegionsByView();
    // By the raw key: the view may be on its way out (the state is its child).
    if (m_registeredView && regions.value(m_registeredView) == this)
        regions.remove(m_registeredView);
    disconnect(m_focusWatch);
    m_view = view;
    m_registeredView = view;
    if (view) {
        regions.insert(view, this);
        m_focusWatch = connect(view, &QQuickItem::activeFocusChanged, this, &TvFocusRegionState::updateFocusWithin);
    }
    updateFocusWithin();
    emit viewChanged();
}

bool TvFocusRegionState::mounted() const {
    return m_view && m_view->window();
}

void TvFocusRegionState::updateFocusWithin() {
    const bool within = m_view && m_view->hasActiveFocus();
    // Losing the focus makes the next arrival count as a first entry again, which lets
    // sectionEntered() send it back to the last section.
    if (!within)
        m_entered = false;
    if (within == m_focusWithin)
        return;
    m_focusWithin = within;
    emit focusWithinChanged();
}

void TvFocusRegionState::registerSection(TvSectionState* section) {
    if (!section)
        return;
    if (!m_sections.contains(section))
        m_sections.append(section);
    scheduleInitialFocus();
}

void TvFocusRegionState::unregisterSection(TvSectionState* section) {
    m_sections.removeAll(section);
    // Also sweeps out weak pointers whose section has already been destroyed.
    m_sections.removeAll(nullptr);
    if (m_lastSection == section)
        m_lastSection = nullptr;
}

QList<TvSectionState*> TvFocusRegionState::ordered() const {
    QList<TvSectionState*> out;
    for (const QPointer<TvSectionState>& section : m_sections) {
        if (section && section->mounted() && section->hasItems())
            out.append(section);
    }
    // A stable sort keeps sections of equal order in the sequence in which they registered.
    std::stable_sort(out.begin(), out.end(),
                     [](const TvSectionState* a, const TvSectionState* b) { return a->order() < b->order(); });
    return out;
}

void TvFocusRegionState::scheduleInitialFocus() {
    if (m_initialFocusDone || m_initialFocusScheduled || !mounted())
        return;
    m_initialFocusScheduled = true;
    tvAfterNextFrame(m_view, this, [this] { giveInitialFocus(); });
}

void TvFocusRegionState::giveInitialFocus() {
    m_initialFocusScheduled = false;
    if (!mounted() || m_initialFocusDone)
        return;
    const QList<TvSectionState*> sections = ordered();
    // With no section ready the done flag stays false, so a later registerSection() can schedule
    // another try.
    if (sections.isEmpty())
        return;
    m_initialFocusDone = true;
    // A control that has the focus already (the sidebar, say) keeps it.
    if (focusIsOnElement(m_view->window()))
        return;
    // The first section by order takes the focus when none is remembered or the remembered one is
    // not ready.
    TvSectionState* target = sections.first();
    if (const std::optional<QString> remembered = appTvFocusMemory().sectionOf()) {
        const auto it = std::find_if(sections.begin(), sections.end(),
                                     [&](const TvSectionState* s) { return s->memoryKey() == *remembered; });
        if (it != sections.end())
            target = *it;
    }
    target->focusSection();
}

TvSectionState* TvFocusRegionState::sectionEntered(TvSectionState* section, bool wasPending) {
    const bool firstEntry = !m_entered;
    m_entered = true;
    // Focus that arrived by another route also cancels a first focus still waiting for its frame.
    m_initialFocusDone = true;
    // If A was focused last and the focus returns from outside onto B, A is returned and the
    // caller moves there. A pending index means B was asked for from code, so B keeps the focus.
    if (!wasPending && firstEntry && m_lastSection && m_lastSection != section && m_lastSection->mounted() &&
        m_lastSection->hasItems())
        return m_lastSection;
    return nullptr;
}

void TvFocusRegionState::sectionFocused(TvSectionState* section) {
    m_lastSection = section;
    appTvFocusMemory().setSection(section->memoryKey());
}

bool TvFocusRegionState::moveVertical(TvSectionState* section, bool down) {
    const QList<TvSectionState*> sections = ordered();
    const qsizetype at = sections.indexOf(section);
    if (at < 0)
        return false;
    const qsizetype next = down ? at + 1 : at - 1;
    if (next < 0 || next >= sections.size())
        return false;
    TvSectionState* target = sections.at(next);
    // The focused item's horizontal centre is matched against the target's visible items. Without
    // a rectangle here or a match there, the target falls back to its own current index.
    if (const std::optional<QRectF> from = section->rectOf(section->focusedIndex())) {
        if (const std::optional<int> nearest = tvNearestByCenter(target->visibleRects(), from->center().x())) {
            target->focusIndex(*nearest);
            return true;
        }
    }
    target->focusSection();
    return true;
}

bool TvFocusRegionState::handleBack() {
    return TvSidebarState::focusSelected();
}

bool TvFocusRegionState::backKey(int key, bool autoRepeat) {
    if (autoRepeat || !isBackKey(key) || !m_focusWithin)
        return false;
    return handleBack();
}

}  // namespace kx

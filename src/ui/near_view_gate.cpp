#include "ui/near_view_gate.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kx {

namespace {

// The UI thread's time the parts reached in one turn of the event loop may take to build
// before the rest wait for the next frame: a frame's budget less room for drawing it.
constexpr qint64 turnBudgetNs = 4'000'000;

struct BuildTurn {
    QElapsedTimer clock;
    bool open = false;
    int waiting = 0;
};

BuildTurn& buildTurn() {
    static BuildTurn turn;
    return turn;
}

// Whether a part coming near now may still be built in this turn; the turn starts with
// the first part reached in it and ends when the event loop turns again.
bool turnHasBudget() {
    BuildTurn& turn = buildTurn();
    if (!turn.open) {
        turn.open = true;
        turn.clock.start();
        QTimer::singleShot(0, [] { buildTurn().open = false; });
        return true;
    }
    return turn.clock.nsecsElapsed() < turnBudgetNs;
}

}  // namespace

NearViewGate::NearViewGate(QQuickItem* parent)
    : QQuickItem(parent), m_watch(this, [this](bool near) {
          if (!near) {
              setWaiting(false);
          } else if (turnHasBudget()) {
              reach();
          } else {
              // Judged again at the next frame, which the restart asks for.
              setWaiting(true);
              m_watch.setActive(false);
              m_watch.setActive(true);
          }
      }) {}

NearViewGate::~NearViewGate() {
    setWaiting(false);
}

int NearViewGate::waitingCount() {
    return buildTurn().waiting;
}

void NearViewGate::setWaiting(bool waiting) {
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    buildTurn().waiting += waiting ? 1 : -1;
}

void NearViewGate::setNeeded(bool needed) {
    if (needed == m_needed)
        return;
    m_needed = needed;
    emit neededChanged();
    if (needed)
        reach();
}

void NearViewGate::componentComplete() {
    QQuickItem::componentComplete();
    watch();
}

void NearViewGate::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Out of a window it waits for nothing until it enters one again.
    if (!value.window)
        setWaiting(false);
    if (isComponentComplete())
        watch();
}

// Judged at the window's frames only: a page is built before its window takes it, and
// a window that never shows needs no cards.
void NearViewGate::watch() {
    if (!m_reached && window())
        m_watch.setActive(true);
}

void NearViewGate::reach() {
    setWaiting(false);
    m_watch.setActive(false);
    if (m_reached)
        return;
    m_reached = true;
    emit reachedChanged();
}

}  // namespace kx

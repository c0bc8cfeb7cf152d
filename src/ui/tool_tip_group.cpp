#include "ui/tool_tip_group.h"

namespace kx {

ToolTipGroup::ToolTipGroup(QObject* parent) : QObject(parent) {}

void ToolTipGroup::opening(QObject* tip) {
    if (!tip)
        return;
    QPointer<QObject> before = m_shown;
    m_shown = tip;
    // Closed after taking its place, so that its `closed` leaves the new one standing.
    if (before && before != tip)
        QMetaObject::invokeMethod(before, "close");
}

void ToolTipGroup::closed(QObject* tip) {
    if (m_shown == tip)
        m_shown = nullptr;
}

}  // namespace kx

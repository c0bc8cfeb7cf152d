/*
 * Flips one flag and derives the button's label from it, so a single signal covers both
 * properties.
 */
#include "app/config_error_detail_state.h"

namespace kx {

ConfigErrorDetailState::ConfigErrorDetailState(QObject* parent) : QObject(parent) {}

QString ConfigErrorDetailState::toggleLabel() const {
    return m_expanded ? QStringLiteral("Ẩn chi tiết lỗi") : QStringLiteral("Chi tiết lỗi");
}

void ConfigErrorDetailState::toggle() {
    m_expanded = !m_expanded;
    emit expandedChanged();
}

}  // namespace kx

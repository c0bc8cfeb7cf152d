// Which way a key moves the focus as Qt Quick's own Tab handling moves it: forward for
// Tab, back for Shift+Tab (Backtab), none for any other key or with Ctrl or Alt held.
#pragma once

#include <QKeyEvent>

#include <optional>

namespace kx {

inline std::optional<bool> tabDirection(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    if (event.key() == Qt::Key_Backtab || (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)))
        return false;
    if (event.key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

}  // namespace kx

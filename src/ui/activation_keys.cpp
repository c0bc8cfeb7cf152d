#include "ui/activation_keys.h"

#include <QKeyEvent>

namespace kx {

bool isActivationKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag and the group switch say where the key is, not what is held.
    constexpr Qt::KeyboardModifiers held =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers & held)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space:
    case gameButtonAKey:
        return true;
    default:
        return false;
    }
}

bool isActivationKey(const QKeyEvent& event) {
    return isActivationKey(event.key(), event.modifiers());
}

}  // namespace kx

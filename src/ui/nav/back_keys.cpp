/*
 * Compares a key code with the Back keys; modifiers play no part.
 */
#include "ui/nav/back_keys.h"

#include <Qt>

namespace kx {

bool isBackKey(int key) {
    return key == Qt::Key_Back || key == Qt::Key_Escape;
}

}  // namespace kx

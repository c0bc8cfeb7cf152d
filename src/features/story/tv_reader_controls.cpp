/*
 * Matches a key code against a fixed set, so an unlisted key gives false.
 */
#include "features/story/tv_reader_controls.h"

#include "ui/activation_keys.h"

namespace kx {

bool isTvSelectKey(int key) {
    switch (key) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case gameButtonAKey:
        return true;
    default:
        return false;
    }
}

}  // namespace kx

// The keys that mean Back on a TV remote or keyboard.
#pragma once

namespace kx {

// Go Back and Browser Back (both Qt::Key_Back) and Escape.
bool isBackKey(int key);

}  // namespace kx

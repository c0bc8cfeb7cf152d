// The keys that activate a focused control: Enter, numeric-keypad Enter, Select (a
// remote's centre key), Space and game-controller button A, each without Control,
// Shift, Alt or Meta. Held keys repeat, and every repeat activates again.
#pragma once

#include <Qt>

class QKeyEvent;

namespace kx {

// Qt has no key for a game controller's A button (Qt 6 has no gamepad module); an
// input source that reads a controller sends this key code for it.
inline constexpr int gameButtonAKey = 0x01ff0130;

bool isActivationKey(int key, Qt::KeyboardModifiers modifiers);
bool isActivationKey(const QKeyEvent& event);

}  // namespace kx

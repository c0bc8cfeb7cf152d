// How a TV with a physical keyboard types into the on-screen keyboards: which key events
// give a character to append and which one removes the last character. Anything else
// is left to focus navigation.
#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

namespace kx {

// The parts of a key event the classifiers read.
struct TvKeyPress {
    bool down = true;  // key-down or key-repeat; false for a key-up
    int key = 0;       // Qt::Key
    QString text;
    Qt::KeyboardModifiers modifiers;
};

// The typed character for a key-down or repeat whose text is one ASCII letter, digit,
// "-", "_", "." or "@", with neither Control, Alt nor Meta held (Shift may be, so
// capitals come through); none otherwise.
std::optional<QString> tvHardwareChar(const TvKeyPress& press);
std::optional<QString> tvHardwareChar(const QKeyEvent& event);
// True for a key-down or repeat of Backspace.
bool tvHardwareBackspace(const TvKeyPress& press);
bool tvHardwareBackspace(const QKeyEvent& event);

}  // namespace kx

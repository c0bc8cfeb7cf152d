// How assistive tools (a screen reader over AT-SPI) see the views' single-line text
// inputs (TextInput, TextField).
//
// Qt Quick 6.4's own interface fails a field that hides its text (password echo) twice:
// - its name is blank: the Accessible attached object answers no name while it is marked
//   a password edit, and a TextField marks it so once accessibility is active (a screen
//   reader listens);
// - its text interface hands out the typed characters: it reads the input's `text`, not
//   what the screen shows.
// This interface keeps the name and, while the text is hidden, answers only its mask
// (one mask character per typed one, nothing for NoEcho), in every piece a reader asks
// for. Shown text is read as usual. Everything else follows Qt Quick's: role, states
// (and a disabled input is told as disabled, not focusable), description, the set-focus
// action, children (a field's own buttons), geometry, the cursor and the selection.
//
// The interface is chosen once per item, and a field switches between hidden and shown
// text, so it serves every text input that takes part in the accessibility tree.
//
// The name: the input's `spokenName` property when it declares a non-empty one (the
// kit's field does: Accessible.name is blank while masked), otherwise Accessible.name.
#pragma once

namespace kx {

// Installs the interface's factory ahead of Qt Quick's; safe to call again. Call it
// before the first view is shown, so no input gets Qt Quick's interface first.
void installTextInputAccessible();

}  // namespace kx

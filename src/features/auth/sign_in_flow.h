// The steps the sign-in screens share after the form: moving on once signed in.
#pragma once

namespace kx {

class ScreenContext;

// Applies the sign-in redirect right after a sign-in, on the screen that performed it:
// when the screen is still shown and the redirect names a place for the current session
// and location, that place replaces the current page.
void goAfterSignIn(const ScreenContext& screen);

}  // namespace kx

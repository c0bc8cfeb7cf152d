// The moment the first page reaches the screen: work that must not compete with the
// start waits for it, and start-up timing reads it.
#pragma once

#include <functional>

class QQuickWindow;

namespace kx {

// Calls `then` once, on the UI thread, after the first frame that shows a page.
void whenFirstPageShown(QQuickWindow& window, std::function<void()> then);

// For start-up timing only: with KORVANTA_QUIT_AFTER_FIRST_PAGE set, prints how long
// after the process began the first page reached the screen, then quits.

// Does nothing unless the variable is set.
void reportFirstPageWhenAsked(QQuickWindow& window);

// For the signed-in home's timing only: with KORVANTA_REPORT_HOME_SETTLED set, prints how
// long after the process began the first frame showed the home signed in with its lists,
// its continue row and every picture in view loaded (no placeholder left in view).
void reportHomeSettledWhenAsked(QQuickWindow& window);

// For start-up timing only: with KORVANTA_STARTUP_TRACE set, prints to the error stream
// how long after the process began the start-up reached `step`.
void traceStartup(const char* step);

}  // namespace kx

// For start-up timing only: with KORVANTA_QUIT_AFTER_FIRST_PAGE set, the app prints how
// long after its process began the first page reached the screen, then quits.
#pragma once

class QQuickWindow;

namespace kx {

// Does nothing unless the variable is set.
void reportFirstPageWhenAsked(QQuickWindow& window);

// Milliseconds since this process began (to the kernel's clock tick).
double msSinceProcessStart();

}  // namespace kx

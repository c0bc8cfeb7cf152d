// Scrolling a Flickable from code the way TV focus moves do: 180 ms, ease-out, one
// running scroll per direction and view (a new target takes over the running one).
#pragma once

class QQuickItem;

namespace kx {

// `property` is "contentX" or "contentY". Instant while animations are off.
void tvAnimateScroll(QQuickItem* flickable, const char* property, double to);
// Stops a running scroll of that property and sets it at once.
void tvJumpScroll(QQuickItem* flickable, const char* property, double to);

}  // namespace kx

// What the running app does when a later start on its profile hands over its arguments:
// its window comes to the front and the App gets the arguments on the channel
// "vn.korvanta.app/launch" (method "open", a list of texts).
#pragma once

#include "platform/channel/binary_messenger.h"

#include <QStringList>

class QWindow;

namespace korvanta_host {

inline constexpr char launchChannelName[] = "vn.korvanta.app/launch";

// Shows the window if hidden, lifts it out of the minimised state, raises it and asks
// the window manager for the input focus.
void bringToFront(QWindow& window);

// Sends the arguments to the App; nothing is awaited (the App answers nothing useful).
void forwardLaunchArguments(kx::BinaryMessenger& hostEnd, const QStringList& arguments);

}  // namespace korvanta_host

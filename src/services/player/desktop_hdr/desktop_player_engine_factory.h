// The desktop build's playback engine as the player screens get it.
#pragma once

#include <memory>

namespace kx {

class MpvPlayerEngine;
class Ref;

// A new libmpv engine drawing through a new texture output, on the system clock.
std::unique_ptr<MpvPlayerEngine> createDesktopPlayerEngine(Ref& ref);

}  // namespace kx

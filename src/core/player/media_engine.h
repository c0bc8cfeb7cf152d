// The media engine (libmpv) is made ready once per process, before any player exists.
#pragma once

#include <stdexcept>

namespace kx {

// Raised when the media library cannot be used by this build.
class MediaEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts the numeric locale back to "C" (the library refuses to create players under any
// other) and checks that the loaded library speaks the client interface this build was
// made against. Safe to call again.
void initMediaEngine();

}  // namespace kx

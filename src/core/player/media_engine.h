// The media engine (libmpv). Start-up readies the process for it at once; the library
// (some two hundred shared libraries, tens of MiB resident) is opened in the background
// when a title page opens, the step before "Xem", so that the home page never carries it;
// the first player waits for it if it is not there yet.
#pragma once

#include "platform/media/mpv_library.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace kx {

// Raised when the media library cannot be used by this build.
class MediaEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts the numeric locale back to "C": the library refuses to create players under any
// other. Safe to call again.
void initMediaEngine();

// Starts opening the library on a worker thread, unless that has begun already.
void preloadMediaEngine();

// The opened library, once it is there; opens it when nobody has yet, and again after a
// failed attempt. Fails with MediaEngineError.
QCoro::Task<const MpvApi*> mediaEngine();

}  // namespace kx

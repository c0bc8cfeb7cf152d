// libmpv options that every player of remote media shares: what the demuxer may open
// for a remote playlist, and the folder of the on-disk cache.
#pragma once

#include <QString>

namespace kx {

// "demuxer-lavf-o": retries, experimental codecs, every extension, and a protocol
// whitelist without file:, udp: or rtp:.
QString mpvLavfOptions();

// The folder for "cache-dir" (made when missing), or empty when it cannot be made.
// Blocking file work: call it off the UI thread.
QString mpvCacheFolder();

}  // namespace kx

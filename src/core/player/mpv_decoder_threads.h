// How many threads libmpv's software video decoder runs ("vd-lavc-threads").
#pragma once

namespace kx {

// One more than the machine's cores, as libmpv's own choice, but at most 8 instead of
// its 16: each decoding thread keeps its own copy of the decoder's working buffers for
// the file, and past 8 they hold memory without giving a faster picture. At least 2;
// `cores` below 1 counts as one core.
int mpvDecoderThreads(int cores);

}  // namespace kx

#include "core/player/mpv_decoder_threads.h"

#include <algorithm>

namespace kx {

int mpvDecoderThreads(int cores) {
    constexpr int most = 8;
    return std::clamp(std::max(cores, 1) + 1, 2, most);
}

}  // namespace kx

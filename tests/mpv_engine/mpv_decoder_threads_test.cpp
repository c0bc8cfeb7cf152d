#include "core/player/mpv_decoder_threads.h"

#include <gtest/gtest.h>

namespace {

// Small machines keep libmpv's own choice (one thread more than the cores); large ones
// stop at 8; an unknown count still decodes on more than one thread.
TEST(MpvDecoderThreads, OneMoreThanTheCoresBetweenTwoAndEight) {
    const struct {
        int cores;
        int threads;
    } cases[] = {{-1, 2}, {0, 2}, {1, 2}, {2, 3}, {4, 5}, {7, 8}, {8, 8}, {15, 8}, {64, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(kx::mpvDecoderThreads(c.cores), c.threads) << c.cores << " cores";
}

}  // namespace

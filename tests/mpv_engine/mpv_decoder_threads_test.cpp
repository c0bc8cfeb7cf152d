// How many threads the software video decoder runs: libmpv's own choice on small
// machines, at most 8 on large ones, and what the engine gives libmpv.
#include "core/player/mpv_decoder_threads.h"
#include "mpv_engine_fixture.h"

#include <QThread>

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

TEST_F(MpvEngineTest, ThePlayingFileDecodesOnTheBoundedThreads) {
    makeEngine();
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2); })) << playerReport();
    EXPECT_EQ(kxtest::await(engine->getMpvText(QStringLiteral("vd-lavc-threads"))),
              QString::number(kx::mpvDecoderThreads(QThread::idealThreadCount())));
}

}  // namespace

// Freed heap handed back to the system: a trim returns what malloc held freed between
// live blocks, and the engine asks for one whenever a new file starts (the last file's
// demuxer cache and decoder are gone by then).
#include "mpv_engine_fixture.h"
#include "platform/memory/freed_heap_return.h"

#include <QFile>

#include <cstdlib>
#include <vector>

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

TEST(FreedHeapReturn, HandsBackFreedBlocksHeldBetweenLiveOnes) {
    // 64 MiB of small blocks (below malloc's mmap threshold), then all freed but one in
    // 64: the live ones pin the heap, so only a trim gives the holes back.
    constexpr int blocks = 131072;
    constexpr size_t blockBytes = 512;
    std::vector<char*> held(blocks);
    for (char*& block : held) {
        block = static_cast<char*>(std::malloc(blockBytes));
        std::memset(block, 1, blockBytes);
    }
    for (int i = 0; i < blocks; ++i) {
        if (i % 64 != 0) {
            std::free(held[i]);
            held[i] = nullptr;
        }
    }
    const double before = residentMiB();
    const int trims = kx::freedHeapReturns();
    kx::returnFreedHeapHere();
    const double after = residentMiB();
    EXPECT_EQ(kx::freedHeapReturns(), trims + 1);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator holds freed blocks in its own quarantine and never
    // gives them back on a trim: the figure says nothing there.
    (void)before;
    (void)after;
#else
    EXPECT_GT(before - after, 32) << before << " -> " << after << " MiB";
#endif
    for (char* block : held)
        std::free(block);
}

TEST_F(MpvEngineTest, AFileStartingHandsTheFreedHeapBack) {
    makeEngine();
    kxtest::await(engine->configured());
    const int trims = kx::freedHeapReturns();
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2); })) << playerReport();
    EXPECT_TRUE(kxtest::runUntil([&] { return kx::freedHeapReturns() > trims; }));
}

}  // namespace

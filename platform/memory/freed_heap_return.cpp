#include "platform/memory/freed_heap_return.h"

#include <QThreadPool>

#include <malloc.h>

#include <atomic>

namespace kx {

namespace {

std::atomic<bool> g_trimRunning{false};
std::atomic<int> g_trimsDone{0};

}  // namespace

void keepLargeBlocksMapped() {
    // Setting the threshold at all also stops glibc from moving it (and the trim threshold).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreedHeapSoon() {
    if (g_trimRunning.exchange(true))
        return;
    // A trim walks every arena's free blocks under that arena's lock: off the UI thread.
    QThreadPool::globalInstance()->start([] {
        malloc_trim(0);
        ++g_trimsDone;
        g_trimRunning = false;
    });
}

void returnFreedHeapHere() {
    if (g_trimRunning.exchange(true))
        return;
    malloc_trim(0);
    ++g_trimsDone;
    g_trimRunning = false;
}

int freedHeapReturns() {
    return g_trimsDone.load();
}

}  // namespace kx

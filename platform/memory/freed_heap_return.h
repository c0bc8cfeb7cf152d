// Hands the heap memory that malloc holds freed back to the system. glibc keeps freed
// pages of its arenas resident for reuse; after a large working set is let go (a player's
// file with its demuxer cache and decoder, a whole player) most of it stays resident and
// scattered between live blocks, where only a trim returns it.
#pragma once

namespace kx {

// Trims every malloc arena on a worker thread; a request while a trim runs is dropped.
void returnFreedHeapSoon();
// The same on the calling thread, which must not be the UI thread; for threads of our own
// that may still run while the application object goes.
void returnFreedHeapHere();

// Trims done so far in this process.
int freedHeapReturns();

}  // namespace kx

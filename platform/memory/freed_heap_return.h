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

// Keeps large blocks (from 128 KiB: decoded pictures, frames, buffers of a player's file)
// in mappings of their own, handed back whole when freed. By default glibc raises that
// threshold each time such a block is freed, after which pictures and buffers go into the
// arenas and leave them scattered with holes. Call once the window has started: the
// graphics driver's start-up buffers are better reused from the arenas.
void keepLargeBlocksMapped();

// Trims done so far in this process.
int freedHeapReturns();

}  // namespace kx

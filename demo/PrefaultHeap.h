#pragma once
// The heap of the demo programs.

#include <cstddef>

namespace qtk {

/// Asks the kernel for the next `bytes` of heap in one call, before a burst of small
/// allocations (start-up, an encoder's working memory) first touches them one 4 KiB page at
/// a time. A page fault costs a few hundred nanoseconds on most machines but ten
/// microseconds on some virtual ones, where this saves a good part of the time to the first
/// frame. The block goes back to the heap at once and stays there: from then on the heap
/// keeps up to twice `bytes` free before it hands memory back to the kernel. Sized to what
/// the burst allocates, it costs no memory that would not be used anyway. Does nothing where
/// the C library or kernel has no means for it.
void PrefaultHeap(std::size_t bytes);

}  // namespace qtk

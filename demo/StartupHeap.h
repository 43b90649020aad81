#pragma once
// The heap that the demo programs' start-up uses.

#include <cstddef>

namespace qtk {

/// Asks the kernel for the first `bytes` of heap in one call, before start-up's many small
/// allocations first touch them one 4 KiB page at a time. A page fault costs a few hundred
/// nanoseconds on most machines but ten microseconds on some virtual ones, where this saves
/// a good part of the time to the first frame. The block goes back to the heap at once and
/// stays there: from then on the heap keeps up to twice `bytes` free before it hands memory
/// back to the kernel. Sized to what start-up allocates, it costs no memory that start-up
/// would not use anyway. Does nothing where the C library or kernel has no means for it.
void PrefaultStartupHeap(std::size_t bytes);

}  // namespace qtk

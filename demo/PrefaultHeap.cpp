#include "PrefaultHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && __has_include(<malloc.h>) && __has_include(<sys/mman.h>)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace qtk {

void PrefaultHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kPage = 4096;
  constexpr int kDefaultMmapThreshold = 128 * 1024;  // glibc's own starting value
  if (bytes < kPage || bytes > 16 * 1024 * 1024) return;
  // A block this large would get a mapping of its own; from the heap, and left there once
  // freed, it is the memory the next allocations are carved from.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * bytes));
  if (void* block = std::malloc(bytes)) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPage - 1);
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);  // a hint: failure is fine
    std::free(block);
  }
  mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
#else
  (void)bytes;
#endif
}

}  // namespace qtk

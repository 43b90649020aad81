#pragma once
// Memory pages of large pixel buffers.

#include <cstddef>

namespace qtk {

/// Asks the kernel for all pages of a large buffer that is about to be written in full,
/// in one call rather than one page fault for every 4 KiB the writing touches (which costs
/// twice as much). Pages already there stay as they are; small buffers and systems without
/// the call are left alone.
void PrefaultPages(void* p, std::size_t bytes);

}  // namespace qtk

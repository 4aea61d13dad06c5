#pragma once
#include <cstddef>

// Memory for large blocks that are written soon after they are made (decoded pictures, a chart's notes).
// Each block is mapped on its own, aligned so that its whole 2 MiB runs can be backed by huge pages where
// the system allows it: writing tens of megabytes for the first time then costs a few page faults, not
// thousands. The pages come zeroed, and unmapping gives them straight back to the system.
namespace core {

inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Null when there is no memory to map. The block starts on a kHugePageBytes boundary.
void* mapLargeBlock(size_t bytes);
// Takes the size the block was mapped with.
void unmapLargeBlock(void* block, size_t bytes);
// Has the system give the block its pages now, as writing it would, without changing what it holds
// (any thread, even while another writes to it): for a worker to take the first-touch cost off the
// thread that fills the block later. Nothing where the system cannot.
void populateLargeBlock(void* block, size_t bytes);

} // namespace core

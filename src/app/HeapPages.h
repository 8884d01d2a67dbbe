#pragma once

namespace hvn::app {

// Asks the system to back the heap's area with 2 MiB pages as it grows into it. An import grows
// the heap by tens of megabytes, and on a virtual machine each 4 KiB page first touched costs
// tens of microseconds of the kernel's time; a 2 MiB page costs about as much as one of them.
// Returns whether the advice was taken (not where the system gives no such pages).
bool adviseHugeHeap();

// Has the allocator keep the memory a run frees for its next blocks rather than hand it back to
// the system, which would make each page of it a first touch again when the next pass grows
// into it; and has each further area it takes (a run past the first tens of megabytes) asked
// for in 2 MiB pages as the first. Returns whether the allocator takes these settings (not the
// allocators the sanitizers bring).
bool keepHeapForReuse();

} // namespace hvn::app

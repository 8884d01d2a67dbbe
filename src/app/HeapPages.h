#pragma once

namespace hvn::app {

// Asks the system to back the heap's area with 2 MiB pages as it grows into it. An import grows
// the heap by tens of megabytes, and on a virtual machine each 4 KiB page first touched costs
// tens of microseconds of the kernel's time; a 2 MiB page costs about as much as one of them.
// Returns whether the advice was taken (not where the system gives no such pages).
bool adviseHugeHeap();

} // namespace hvn::app

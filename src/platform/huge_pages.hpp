#pragma once
// Large arrays that are filled once from front to back (the syntax tape, the
// JSON nodes) fault in one 4 KiB page at a time, and beyond a few megabytes the
// faults cost as much as filling them. Asking the kernel for huge pages over such
// an array cuts that by up to 512 times. Only a hint: where the kernel has no huge
// pages to give, nothing changes.

#include <cstddef>

namespace varno::platform {

// Advises huge pages over the whole 2 MiB pages inside [data, data + bytes);
// regions under a few huge pages are left alone.
void advise_huge_pages(void* data, std::size_t bytes);

}  // namespace varno::platform

#pragma once
// Large arrays that are filled once from front to back (the lexer's tokens, the
// syntax tape) fault in one 4 KiB page at a time, and beyond a few megabytes the
// faults cost as much as filling them. Asking the kernel for huge pages over such
// an array cuts that by up to 512 times. Only a hint: where the kernel has no huge
// pages to give, nothing changes.

#include <cstddef>
#include <vector>

namespace varno::platform {

// Advises huge pages over the whole 2 MiB pages inside [data, data + bytes);
// regions under a few huge pages are left alone.
void advise_huge_pages(void* data, std::size_t bytes);

// The same over a vector's reserved storage; call it right after `reserve`,
// before the storage is written.
template <class T>
void advise_huge_pages(std::vector<T>& vector) {
  advise_huge_pages(vector.data(), vector.capacity() * sizeof(T));
}

}  // namespace varno::platform

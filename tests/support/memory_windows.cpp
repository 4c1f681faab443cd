// SPDX-License-Identifier: ISC
#include <windows.h>

#include <stdexcept>

#include "support/memory.hpp"

namespace upverify::test {

// Reserves and commits whole pages with PAGE_NOACCESS, so that any access faults.
UnreadableMemory::UnreadableMemory(std::size_t size)
    : pages_(::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS)), size_(size) {
    if (pages_ == nullptr) throw std::runtime_error("VirtualAlloc");
}

// MEM_RELEASE takes a size of 0 and frees the whole reservation.
UnreadableMemory::~UnreadableMemory() { ::VirtualFree(pages_, 0, MEM_RELEASE); }

}  // namespace upverify::test

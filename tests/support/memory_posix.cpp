// SPDX-License-Identifier: ISC
#include <sys/mman.h>

#include <stdexcept>

#include "support/memory.hpp"

namespace upverify::test {

// Maps `size` bytes with PROT_NONE, so that any access faults; a size of 0 makes mmap fail and the
// constructor throw.
UnreadableMemory::UnreadableMemory(std::size_t size)
    : pages_(::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)), size_(size) {
    if (pages_ == MAP_FAILED) throw std::runtime_error("mmap");
}

UnreadableMemory::~UnreadableMemory() { ::munmap(pages_, size_); }

}  // namespace upverify::test

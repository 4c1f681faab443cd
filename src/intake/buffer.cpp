// SPDX-License-Identifier: ISC
#include "intake/buffer.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace upverify {

namespace {

// Large buffers are anonymous mappings aligned to and sized in 2 MiB
// transparent huge pages: a gigabyte read into 4 KiB pages spends more time
// faulting them in than hashing. Smaller ones come from the heap.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// WebAssembly has one linear memory and no pages to map, trim or advise:
// there every buffer comes from the heap.
#if defined(__EMSCRIPTEN__)
constexpr bool kMapLargeBuffers = false;
#else
constexpr bool kMapLargeBuffers = true;
#endif

std::uint8_t* map_huge(std::size_t size) noexcept {
    // Map a huge page more than needed and trim both ends to the alignment.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (start + kHugePage > aligned) ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
    auto* data = reinterpret_cast<std::uint8_t*>(aligned);
    ::madvise(data, size, MADV_HUGEPAGE);  // advice only: without it the pages are small
    return data;
}

}  // namespace

void ByteBuffer::release() noexcept {
    if (mapped_) {
        ::munmap(data_, capacity_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

bool ByteBuffer::reserve(std::size_t capacity) noexcept {
    if (capacity <= capacity_) return true;
    if ((capacity < kHugePage || !kMapLargeBuffers) && !mapped_) {
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr) return false;
        data_ = static_cast<std::uint8_t*>(grown);
        capacity_ = capacity;
        return true;
    }
    if (capacity > SIZE_MAX - 2 * kHugePage) return false;
    const std::size_t size = (capacity + kHugePage - 1) & ~(kHugePage - 1);
    std::uint8_t* grown;
    if (mapped_) {
        // Moved by the kernel, pages and all, without copying the content.
        void* moved = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) return false;
        grown = static_cast<std::uint8_t*>(moved);
        ::madvise(grown, size, MADV_HUGEPAGE);
    } else {
        grown = map_huge(size);
        if (grown == nullptr) return false;
        if (size_ > 0) std::memcpy(grown, data_, size_);
        std::free(data_);
    }
    data_ = grown;
    capacity_ = size;
    mapped_ = true;
    return true;
}

}  // namespace upverify

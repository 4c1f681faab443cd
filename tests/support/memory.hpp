// SPDX-License-Identifier: ISC
// Memory that cannot be read at all: a test hands it over as data that must
// not be touched, and touching it ends the test (memory_posix.cpp,
// memory_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace upverify::test {

class UnreadableMemory {
public:
    // `size` bytes of pages with no access; throws when they cannot be had.
    explicit UnreadableMemory(std::size_t size);
    ~UnreadableMemory();
    UnreadableMemory(const UnreadableMemory&) = delete;
    UnreadableMemory& operator=(const UnreadableMemory&) = delete;

    std::span<const std::uint8_t> bytes() const noexcept { return {static_cast<const std::uint8_t*>(pages_), size_}; }

private:
    void* pages_;
    std::size_t size_;
};

}  // namespace upverify::test

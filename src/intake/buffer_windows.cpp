// SPDX-License-Identifier: ISC
// The byte buffer on Windows, behind the interface of buffer.hpp: from the
// heap alone, whatever its size. There is no anonymous mapping to move
// without copying, nor transparent huge pages to ask for.
#include <cstdlib>

#include "intake/buffer.hpp"

namespace upverify {

void ByteBuffer::release() noexcept {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

bool ByteBuffer::reserve(std::size_t capacity) noexcept {
    if (capacity <= capacity_) return true;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = capacity;
    return true;
}

}  // namespace upverify

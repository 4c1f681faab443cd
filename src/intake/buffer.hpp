// SPDX-License-Identifier: ISC
// An owned, move-only byte buffer that a whole file is read into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace upverify {

class ByteBuffer {
public:
    ByteBuffer() noexcept = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          mapped_(std::exchange(other.mapped_, false)) {}
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            mapped_ = std::exchange(other.mapped_, false);
        }
        return *this;
    }
    ~ByteBuffer() { release(); }

    // Makes room for at least `capacity` bytes, keeping the content; false,
    // with the buffer unchanged, when the memory cannot be had.
    [[nodiscard]] bool reserve(std::size_t capacity) noexcept;

    // The room after the content, and a way to count bytes written into it.
    std::uint8_t* spare() noexcept { return data_ + size_; }
    std::size_t spare_size() const noexcept { return capacity_ - size_; }
    void commit(std::size_t count) noexcept { size_ += count; }

    const std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    std::span<const std::uint8_t> bytes() const noexcept { return {data_, size_}; }

private:
    // Gives the memory back the way it was had (buffer.cpp, or
    // buffer_windows.cpp on Windows).
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // an anonymous mapping rather than the heap
};

}  // namespace upverify

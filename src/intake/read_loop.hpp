// SPDX-License-Identifier: ISC
// What the file reader of every system does once its file is open: read it
// whole into a ByteBuffer, reserved to the size the system gives for it and
// grown only when the file turns out longer (or its size was not given).
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "failure/failures.hpp"
#include "intake/read_file.hpp"

namespace upverify::read_loop {

// Growth step when the size is unknown or the file grew past it.
inline constexpr std::size_t kMinimumGrowth = 64 * 1024;

inline std::unexpected<FileError> os_error(int code) { return std::unexpected(FileError{FileError::Os{code}}); }
inline std::unexpected<FileError> out_of_memory() { return std::unexpected(failures::out_of_memory()); }

// The rest of an open file: `size` is the size the system gives for it (0
// when it gives none), `read_some(into, count)` one read of at most `count`
// bytes, giving the number read, 0 at the end of the file, or a negative
// number with errno set.
template <class ReadSome>
std::expected<ByteBuffer, FileError> read_whole(std::uint64_t size, ReadSome read_some) {
    ByteBuffer buffer;
    if (size > SIZE_MAX || (size > 0 && !buffer.reserve(static_cast<std::size_t>(size)))) return out_of_memory();

    for (;;) {
        if (buffer.spare_size() == 0) {
            // The buffer is full: the file may end here. A small probe tells,
            // so that a buffer of the file's exact size never has to grow.
            std::uint8_t probe[4096];
            const auto n = read_some(probe, sizeof probe);
            if (n < 0) return os_error(errno);
            if (n == 0) break;
            const std::size_t grow = std::max(buffer.capacity(), kMinimumGrowth);
            if (buffer.capacity() > SIZE_MAX - grow || !buffer.reserve(buffer.capacity() + grow)) return out_of_memory();
            std::memcpy(buffer.spare(), probe, static_cast<std::size_t>(n));
            buffer.commit(static_cast<std::size_t>(n));
            continue;
        }
        const auto n = read_some(buffer.spare(), buffer.spare_size());
        if (n < 0) return os_error(errno);
        if (n == 0) break;
        buffer.commit(static_cast<std::size_t>(n));
    }
    return buffer;
}

}  // namespace upverify::read_loop

// Reading a whole file into memory: the one file reader for the signature file
// and the data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>

#include "upverify/buffer.hpp"
#include "upverify/failure.hpp"

namespace upverify {

// Follows the content of a file while it is read, for work that can go on
// beside the reading (hashing a large data file). Calls come from the reading
// thread, in this order: opened once, then arrived after each read; stopped
// before the buffer moves to grow and before a failure releases it, after
// which the watcher must not read the buffer again and is not called again.
class ReadWatcher {
public:
    // The size the operating system gives for the file; 0 when it gives none.
    virtual void opened(std::size_t announced_size) noexcept = 0;
    // The content read so far is `size` bytes at `data`.
    virtual void arrived(const std::uint8_t* data, std::size_t size) noexcept = 0;
    virtual void stopped() noexcept = 0;

protected:
    ~ReadWatcher() = default;
};

// Opens `path` read-only with close-on-exec, reserves the size the operating
// system gives for it, reads to the end and closes it on every path. An open
// or read interrupted by a signal is repeated. Failures: the operating
// system's error for the open or a read (what was read is dropped), or
// OutOfMemory when the buffer cannot be had. With a `watcher`, the file is
// read in pieces of a few MiB and the watcher told of each.
std::expected<ByteBuffer, FileError> read_file(const char* path, ReadWatcher* watcher = nullptr);

}  // namespace upverify

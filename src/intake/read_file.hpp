// SPDX-License-Identifier: ISC
// Reading a whole file into memory: the one file reader for the signature file
// and the data file.
#pragma once

#include <expected>

#include "intake/buffer.hpp"
#include "upverify/failure.hpp"

namespace upverify {

// Opens `path` read-only with close-on-exec (and never as a controlling
// terminal), reserves the size the operating system gives for it, reads to
// the end and closes it on every path. An open or read interrupted by a
// signal is repeated. Failures: the operating system's error for the open or
// a read (what was read is dropped), or OutOfMemory when the buffer cannot be
// had.
std::expected<ByteBuffer, FileError> read_file(const char* path);

}  // namespace upverify

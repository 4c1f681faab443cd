// SPDX-License-Identifier: ISC
// The data file: read whole, its bytes taken as they are.
#pragma once

#include <expected>

#include "intake/buffer.hpp"
#include "upverify/failure.hpp"

namespace upverify {

// The whole file at `path` (zero-terminated, used as given), bytes as they
// are; never interpreted.
std::expected<ByteBuffer, FileError> read_data_file(const char* path);

}  // namespace upverify

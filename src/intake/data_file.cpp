// SPDX-License-Identifier: ISC
// The data file: read whole, bytes taken as they are.
#include "intake/data_file.hpp"

#include "intake/read_file.hpp"

namespace upverify {

std::expected<ByteBuffer, FileError> read_data_file(const char* path) { return read_file(path); }

}  // namespace upverify

// SPDX-License-Identifier: ISC
// Data cut into pieces, as a download or a file read in chunks hands it to
// a streaming verifier.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace upverify::test {

// The pieces of `data`, in order: sizes taken from `sizes` in turn, and
// from its start again when they run out, the last piece what is left (all
// of it at once when `sizes` is empty; no piece at all of empty data).
// Throws std::invalid_argument on a size of 0.
std::vector<std::string_view> pieces_of(std::string_view data, const std::vector<std::size_t>& sizes);

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
#include "support/pieces.hpp"

#include <algorithm>
#include <stdexcept>

namespace upverify::test {

// Cuts `data` into views without copying, so its bytes must outlive them. A size of 0 is refused
// first, since it would never advance `at`.
std::vector<std::string_view> pieces_of(std::string_view data, const std::vector<std::size_t>& sizes) {
    if (std::find(sizes.begin(), sizes.end(), 0) != sizes.end()) throw std::invalid_argument("a piece of 0 bytes");
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0, i = 0; at < data.size(); ++i) {
        // Seven bytes with sizes {3, 2} give 3, 2, 2.
        const std::size_t n = sizes.empty() ? data.size() : std::min(sizes[i % sizes.size()], data.size() - at);
        pieces.push_back(data.substr(at, n));
        at += n;
    }
    return pieces;
}

}  // namespace upverify::test

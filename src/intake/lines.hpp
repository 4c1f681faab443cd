// SPDX-License-Identifier: ISC
// Lines of a key text or a signature text, one at a time.
//
// A line ends at a line feed; the text before it is the line, less one
// carriage return directly before the line feed. What follows the last line
// feed is one more line if it is not empty, taken unchanged (a carriage return
// at its end stays). So an empty text has no lines, a final line feed makes no
// empty line after it, and a lone carriage return ends nothing.
#pragma once

#include <optional>
#include <string_view>

namespace upverify {

class LineReader {
public:
    explicit LineReader(std::string_view text) noexcept : rest_(text) {}

    // The next line, a view into the text; nothing once the text is used up.
    std::optional<std::string_view> next() noexcept {
        if (rest_.empty()) return std::nullopt;
        const std::size_t feed = rest_.find('\n');
        if (feed == std::string_view::npos) {
            const std::string_view last = rest_;
            rest_ = {};
            return last;
        }
        std::string_view line = rest_.substr(0, feed);
        rest_.remove_prefix(feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    std::string_view rest_;
};

}  // namespace upverify

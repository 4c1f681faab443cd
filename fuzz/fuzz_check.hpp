// SPDX-License-Identifier: ISC
// What the fuzz targets share: a property that fails prints itself and
// aborts, which libFuzzer reports as a crash with the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::upverify::fuzz::property_failed(#condition, __FILE__, __LINE__))

namespace upverify::fuzz {

[[noreturn]] inline void property_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The models' own Base64 alphabet: a symbol's value, or -1.
inline int symbol_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The models' line splitting: up to `count` lines, each ended by a line feed
// (a carriage return before it dropped) or by the end of the text.
inline std::vector<std::string_view> first_lines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < count) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(feed + 1);
            if (line.ends_with('\r')) line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

// A failure line holds no line break of its own.
inline bool is_one_line(const std::string& rendering) {
    return rendering.find_first_of("\r\n") == std::string::npos;
}

}  // namespace upverify::fuzz

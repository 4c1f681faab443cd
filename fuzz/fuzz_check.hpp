// What the fuzz targets share: a property that fails prints itself and
// aborts, which libFuzzer reports as a crash with the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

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

// A failure line holds no line break of its own.
inline bool is_one_line(const std::string& rendering) {
    return rendering.find_first_of("\r\n") == std::string::npos;
}

}  // namespace upverify::fuzz

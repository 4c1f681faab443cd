// SPDX-License-Identifier: ISC
// What the C interface's functions share: the result of a verification, and
// the C caller's inputs as the library's entry points take them (a NULL
// input is missing; the run order decides what that means).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "upverify/upverify.h"
#include "upverify/upverify.hpp"

struct upverify_result {
    bool ok = false;
    std::string text;  // the trusted comment when ok, else the failure's rendering
    std::array<std::uint8_t, 8> key_id{};
    const char* kind = nullptr;  // the failure's
    upverify::FailureClass failure_class = upverify::FailureClass::Unavailable;
};

namespace upverify::c {

// The result of a verdict; NULL when memory runs out on the way.
upverify_result* result_of(const std::expected<Verified, Failure>& verdict) noexcept;

// A zero-terminated text; nothing when the pointer is NULL.
inline std::optional<std::string_view> text(const char* text) noexcept {
    if (text == nullptr) return std::nullopt;
    return std::string_view(text);
}

// Bytes given as a pointer and a length; nothing when the pointer is NULL
// and the length is not 0. A NULL pointer with a length of 0 is no bytes.
inline std::optional<std::string_view> bytes(const void* data, std::size_t length) noexcept {
    if (data == nullptr) return length == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
    return std::string_view(static_cast<const char*>(data), length);
}

inline std::optional<std::span<const std::uint8_t>> data(const void* data, std::size_t length) noexcept {
    const auto given = bytes(data, length);
    if (!given) return std::nullopt;
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(given->data()), given->size());
}

}  // namespace upverify::c

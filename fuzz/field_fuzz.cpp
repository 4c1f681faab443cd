// SPDX-License-Identifier: ISC
// decode_field on arbitrary text, against a model written here from the
// field rules (symbols from the left; at the first other byte, exactly the
// padding the count of symbols asks for and zero spare bits). What it accepts
// is exactly what the strict envelope decoder accepts on the same text, with
// the same bytes, and is the Base64 encoding of its output. The input's bytes,
// encoded, decode to themselves; with anything after the encoding they fail.
#include <algorithm>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "support/base64.hpp"
#include "intake/envelope.hpp"
#include "intake/field.hpp"

namespace {

using namespace upverify;

std::expected<std::vector<std::uint8_t>, MinisignError> model_field(std::string_view text) {
    const auto invalid = std::unexpected(MinisignError::InvalidEncoding);
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int pending = 0;
    std::size_t count = 0;
    for (; count < text.size() && fuzz::symbol_value(static_cast<unsigned char>(text[count])) >= 0; ++count) {
        bits = bits << 6 | static_cast<std::uint32_t>(fuzz::symbol_value(static_cast<unsigned char>(text[count])));
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> pending));
            bits &= (1u << pending) - 1;
        }
    }
    const std::size_t r = count % 4;
    if (count == text.size()) {
        if (r != 0) return invalid;
        return out;
    }
    if (r == 0 || r == 1) return invalid;
    if (bits != 0) return invalid;  // the spare bits of the last symbol
    if (text.substr(count) != (r == 2 ? "==" : "=")) return invalid;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);

    const auto field = decode_field(text);
    FUZZ_CHECK(field == model_field(text));

    const auto envelope = decode_envelope(text);
    FUZZ_CHECK(field.has_value() == envelope.has_value());
    if (field) {
        FUZZ_CHECK(*field == *envelope);
        FUZZ_CHECK(test::base64(*field) == text);
    } else {
        FUZZ_CHECK(field.error() == MinisignError::InvalidEncoding);
    }

    const std::string encoded = test::base64(text);
    const auto decoded = decode_field(encoded);
    FUZZ_CHECK(decoded && decoded->size() == size && std::equal(decoded->begin(), decoded->end(), data));
    for (const char* tail : {" ", "\r", "\n", "=", "A"}) {
        FUZZ_CHECK(!decode_field(encoded + tail));
    }
    return 0;
}

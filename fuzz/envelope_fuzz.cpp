// Fuzzes the two Base64 decoders, the UTF-8 check and trimming with arbitrary
// bytes, and checks the properties that tie them together.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "upverify/envelope.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string_view trimmed = upverify::trim_whitespace(text);
    if (trimmed.data() < text.data() || trimmed.data() + trimmed.size() > text.data() + text.size()) std::abort();
    if (upverify::trim_whitespace(trimmed) != trimmed) std::abort();  // trimming twice changes nothing

    const auto envelope = upverify::decode_envelope(trimmed);
    const auto field = upverify::decode_field(text);
    // Both accept canonical padded Base64 alike: where the field decoder
    // accepts untrimmed text, the envelope decoder gives the same bytes.
    if (field && trimmed.size() == text.size() && (!envelope || *envelope != *field)) std::abort();
    if (envelope) {
        std::vector<std::uint8_t> copy = *envelope;
        const auto checked = upverify::check_utf8(std::move(copy));
        if (!checked && checked.error().bytes != *envelope) std::abort();
        if (!checked && checked.error().valid_up_to >= envelope->size()) std::abort();
    }
    (void)upverify::unwrap_envelope(text);
    return 0;
}

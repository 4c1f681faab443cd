// Fuzzes key-line selection and the decoding of key lines and signature
// texts, and the rendering of whatever failure comes out.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "upverify/failure.hpp"
#include "upverify/public_key.hpp"
#include "upverify/signature.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto line = upverify::select_key_line(text)) {
        if (!line->starts_with("RW")) std::abort();
        const auto key = upverify::decode_public_key(*line);
        if (!key) (void)upverify::render_failure(upverify::Failure{key.error()});
    }
    const auto signature = upverify::decode_signature(text);
    if (signature && !signature->trusted_comment.starts_with("trusted comment: ")) std::abort();
    if (!signature) (void)upverify::render_failure(upverify::Failure{signature.error()});

    // Any text as a message, and any bytes as a UTF-8 fault, render to one line.
    const std::string line = upverify::render_failure(upverify::Failure{upverify::Message{std::string(text)}});
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) std::abort();
    return 0;
}

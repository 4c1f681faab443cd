// Fuzzes check_ed25519 with arbitrary keys, signatures and messages: it must
// give an answer, never a crash, and the same answer twice.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "upverify/verify.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 96) return 0;
    const std::span<const std::uint8_t, 32> key(data, 32);
    const std::span<const std::uint8_t, 64> signature(data + 32, 64);
    const std::span<const std::uint8_t> message(data + 96, size - 96);
    const bool first = upverify::check_ed25519(key, message, signature);
    if (upverify::check_ed25519(key, message, signature) != first) std::abort();
    return 0;
}

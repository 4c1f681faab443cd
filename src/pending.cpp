// Placeholders for the steps that are not built yet. Each refuses or passes
// its input through, so that no run can succeed before verification exists.
#include "upverify/upverify.hpp"

namespace upverify {

std::expected<void, MinisignError> check_signature(const MinisignPublicKey&, std::span<const std::uint8_t>,
                                                   const MinisignSignature&, bool) {
    return std::unexpected(MinisignError::InvalidSignature);
}

}  // namespace upverify

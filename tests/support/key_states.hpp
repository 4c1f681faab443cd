// SPDX-License-Identifier: ISC
// Every key state the library compiles (each field backend of the build, the
// narrow and the wide table), for the tests that hold its two checks of rules
// 6 and 7 to each other and to check_ed25519: the check by half-size scalars
// and the full-size one, encoded and compared with R.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "support/ed25519.hpp"
#include "verify/ed25519/field/selected.hpp"
#include "verify/ed25519/key_check.hpp"

namespace upverify::test {

namespace key_states {

template <ed25519::field::FieldBackend F, ed25519::KeyTable Table>
void expect_agreement(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t, 64> signature, bool verdict, const std::string& context) {
    if (!F::available()) return;  // radix64 on a processor without BMI2 or ADX
    const char* table = Table == ed25519::KeyTable::Wide ? "wide" : "narrow";
    const auto state = ed25519::KeyState<F, Table>::for_key(key);
    if (!state) {
        EXPECT_FALSE(verdict) << F::kName << ", " << table << " table: the key is refused; " << context;
        return;
    }
    EXPECT_EQ(state->verify(message, signature), verdict) << F::kName << ", " << table << " table; " << context;
    const auto s_bytes = signature.last<32>();
    if (!ed25519::scalar_is_below_order(s_bytes)) return;  // rule 1 decides before either check
    const auto r = signature.first<32>();
    ed25519::Scalar s;
    std::copy(s_bytes.begin(), s_bytes.end(), s.begin());
    const Bytes32 k = challenge(r, key, message);
    EXPECT_EQ(state->holds(r, s, k), state->holds_by_encoding(r, s, k))
        << F::kName << ", " << table << " table: the check by half-size scalars against the full-size one; "
        << context;
}

template <ed25519::field::FieldBackend... F>
void expect_agreement_of_all(ed25519::field::FieldList<F...>, std::span<const std::uint8_t, 32> key,
                             std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature,
                             bool verdict, const std::string& context) {
    (expect_agreement<F, ed25519::KeyTable::Narrow>(key, message, signature, verdict, context), ...);
    (expect_agreement<F, ed25519::KeyTable::Wide>(key, message, signature, verdict, context), ...);
}

}  // namespace key_states

// The verdict `verdict` (check_ed25519's) from the key state of every
// backend the library compiles, with either table, and for a signature with
// S < L the same answer from both checks of rules 6 and 7.
inline void expect_every_key_state_agrees(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                                          std::span<const std::uint8_t, 64> signature, bool verdict,
                                          const std::string& context) {
    key_states::expect_agreement_of_all(ed25519::field::CompiledFields{}, key, message, signature, verdict, context);
}

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// A small unsigned big integer for checking the Ed25519 arithmetic against.
//
// It is meant to be obviously right rather than fast: 32-bit limbs in a
// vector, schoolbook multiplication and bit-by-bit long division. The field,
// scalar and point tests compute their expected values with it.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace upverify::test {

class BigInt {
public:
    BigInt() = default;
    BigInt(std::uint64_t value);  // NOLINT: implicit, so that small constants read naturally

    // Little-endian bytes, any length.
    static BigInt from_bytes_le(std::span<const std::uint8_t> bytes);
    // Decimal digits, or hexadecimal digits after "0x". Throws std::invalid_argument otherwise.
    static BigInt parse(std::string_view text);
    // sum limbs[i] * 2^(bits * i); the limbs may be wider than `bits`.
    static BigInt from_limbs(std::span<const std::uint64_t> limbs, std::size_t bits);
    static BigInt power_of_two(std::size_t k);

    // The value as exactly `size` little-endian bytes; throws std::out_of_range
    // if it does not fit.
    std::vector<std::uint8_t> to_bytes_le(std::size_t size) const;
    template <std::size_t N>
    std::array<std::uint8_t, N> to_array() const {
        const std::vector<std::uint8_t> bytes = to_bytes_le(N);
        std::array<std::uint8_t, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = bytes[i];
        return out;
    }
    std::string to_hex() const;  // "0x..." without leading zeros

    bool is_zero() const { return limbs_.empty(); }
    bool is_odd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
    bool bit(std::size_t i) const;
    std::size_t bit_length() const;
    // The value modulo 2^64.
    std::uint64_t low_u64() const;

    friend bool operator==(const BigInt& a, const BigInt& b) = default;
    friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);

    friend BigInt operator+(const BigInt& a, const BigInt& b);
    // Throws std::domain_error when b > a: there are no negative values.
    friend BigInt operator-(const BigInt& a, const BigInt& b);
    friend BigInt operator*(const BigInt& a, const BigInt& b);
    friend BigInt operator<<(const BigInt& a, std::size_t k);
    friend BigInt operator>>(const BigInt& a, std::size_t k);
    friend BigInt operator/(const BigInt& a, const BigInt& b) { return divmod(a, b).first; }
    friend BigInt operator%(const BigInt& a, const BigInt& b) { return divmod(a, b).second; }

    // (a / b, a % b); throws std::domain_error for b = 0.
    static std::pair<BigInt, BigInt> divmod(const BigInt& a, const BigInt& b);

private:
    void trim();

    std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// base^exponent mod modulus, by square-and-multiply.
BigInt pow_mod(const BigInt& base, const BigInt& exponent, const BigInt& modulus);
// (a - b) mod m for a, b of any size.
BigInt sub_mod(const BigInt& a, const BigInt& b, const BigInt& m);
// 1/a mod a prime, as a^(prime - 2); 0 for a = 0 (mod prime).
BigInt inverse_mod_prime(const BigInt& a, const BigInt& prime);

std::ostream& operator<<(std::ostream& out, const BigInt& value);

// A number below 2^bits from `rng`, 64 bits at a time.
BigInt random_below_power_of_two(std::mt19937_64& rng, std::size_t bits);

}  // namespace upverify::test

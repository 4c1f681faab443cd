// SPDX-License-Identifier: ISC
#include "support/bigint.hpp"

#include <algorithm>
#include <stdexcept>

namespace upverify::test {

namespace {

using Limbs = std::vector<std::uint32_t>;

// Compares two limb vectors without leading zero limbs.
std::strong_ordering compare(const Limbs& a, const Limbs& b) {
    // With no leading zero limbs the longer number is the larger. An untrimmed argument would
    // break this, so callers trim first.
    if (a.size() != b.size()) return a.size() <=> b.size();
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] <=> b[i];
    }
    return std::strong_ordering::equal;
}

// a -= b in place, for a >= b; `a` may then have leading zero limbs.
void subtract_in_place(Limbs& a, const Limbs& b) {
    // The borrow adds 2^32 to the current limb and 1 to the next limb's subtrahend. 2^32 - 1 as
    // {0, 1} - {1} gives {0xFFFFFFFF, 0}, whose top limb the caller must trim.
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t sub = (i < b.size() ? b[i] : 0) + borrow;
        const std::uint64_t cur = a[i];
        borrow = cur < sub ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(cur + (borrow << 32) - sub);
    }
}

// a -= q * b in place, for q * b <= a and q < 2^32.
void multiply_subtract_in_place(Limbs& a, const Limbs& b, std::uint64_t q) {
    // Product and subtraction run in one pass, so there are two running values: carry is the high
    // half of the product so far, borrow belongs to the subtraction. Both end at 0 because q * b
    // <= a.
    std::uint64_t carry = 0, borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t product = (i < b.size() ? b[i] * q : 0) + carry;  // < 2^64
        carry = product >> 32;
        const std::uint64_t sub = (product & 0xFFFFFFFFu) + borrow;
        const std::uint64_t cur = a[i];
        borrow = cur < sub ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(cur + (borrow << 32) - sub);
    }
}

// Restores the form that the rest of the class relies on: zero is the empty vector, and each value
// has just one limb vector.
void trim_limbs(Limbs& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

// Accepts hexadecimal digits whatever the base; parse() compares the result with its base, so 'a'
// in a decimal number is refused there.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

BigInt::BigInt(std::uint64_t value) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim();
}

void BigInt::trim() { trim_limbs(limbs_); }

// Byte i goes to limb i / 4 at bit 8 * (i % 4), so the result does not depend on the machine's
// byte order. High zero bytes disappear in trim().
BigInt BigInt::from_bytes_le(std::span<const std::uint8_t> bytes) {
    BigInt r;
    r.limbs_.assign((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) r.limbs_[i / 4] |= std::uint32_t{bytes[i]} << (8 * (i % 4));
    r.trim();
    return r;
}

BigInt BigInt::parse(std::string_view text) {
    unsigned base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // Checked after the prefix is removed, so a bare "0x" is refused just like an empty text.
    if (text.empty()) throw std::invalid_argument("BigInt::parse: no digits");
    BigInt r;
    for (const char c : text) {
        const int d = digit_value(c);
        if (d < 0 || static_cast<unsigned>(d) >= base) throw std::invalid_argument("BigInt::parse: bad digit");
        r = r * BigInt(base) + BigInt(static_cast<std::uint64_t>(d));
    }
    return r;
}

// Works from the top limb down, shifting the sum by `bits` before each addition. {5, 3} with bits
// = 51 gives 3 * 2^51 + 5; a limb wider than `bits` carries into the higher part through the
// addition.
BigInt BigInt::from_limbs(std::span<const std::uint64_t> limbs, std::size_t bits) {
    BigInt r;
    for (std::size_t i = limbs.size(); i-- > 0;) r = (r << bits) + BigInt(limbs[i]);
    return r;
}

BigInt BigInt::power_of_two(std::size_t k) { return BigInt(1) << k; }

std::vector<std::uint8_t> BigInt::to_bytes_le(std::size_t size) const {
    if (bit_length() > 8 * size) throw std::out_of_range("BigInt::to_bytes_le: value does not fit");
    std::vector<std::uint8_t> out(size, 0);
    // Stops at the last limb; the bytes above it keep the zeros they were made with.
    for (std::size_t i = 0; i < size && i / 4 < limbs_.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(limbs_[i / 4] >> (8 * (i % 4)));
    }
    return out;
}

std::string BigInt::to_hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (is_zero()) return "0x0";
    std::string digits;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // Digits are collected lowest first, eight per limb, so leading zeros end up at the back
        // and can be popped before the reversal: 0x1f is "f1000000", then "f1", then "1f".
        for (int nibble = 0; nibble < 8; ++nibble) digits += kDigits[(limbs_[i] >> (4 * nibble)) & 0xF];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::reverse(digits.begin(), digits.end());
    return "0x" + digits;
}

// A bit above the top limb reads as 0, so any index is allowed.
bool BigInt::bit(std::size_t i) const {
    return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1) != 0;
}

std::size_t BigInt::bit_length() const {
    if (limbs_.empty()) return 0;
    std::size_t n = 32 * limbs_.size();
    // Ends because the top limb is never zero. For {0, 1} n starts at 64 and drops by 31, giving
    // 33.
    for (std::uint32_t top = limbs_.back(); (top & 0x80000000u) == 0; top <<= 1) --n;
    return n;
}

std::uint64_t BigInt::low_u64() const {
    std::uint64_t r = 0;
    if (limbs_.size() > 0) r |= limbs_[0];
    if (limbs_.size() > 1) r |= std::uint64_t{limbs_[1]} << 32;
    return r;
}

// Agrees with the defaulted ==, which compares the limb vectors, because equal values have equal
// vectors.
std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) { return compare(a.limbs_, b.limbs_); }

BigInt operator+(const BigInt& a, const BigInt& b) {
    BigInt r;
    const std::size_t n = std::max(a.limbs_.size(), b.limbs_.size());
    // One limb more than the longer operand, for the final carry, which is at most 1.
    r.limbs_.assign(n + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sum = std::uint64_t{i < a.limbs_.size() ? a.limbs_[i] : 0} +
                                  (i < b.limbs_.size() ? b.limbs_[i] : 0) + carry;
        r.limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    r.limbs_[n] = static_cast<std::uint32_t>(carry);
    r.trim();
    return r;
}

BigInt operator-(const BigInt& a, const BigInt& b) {
    // Tested before subtract_in_place(), which needs a >= b and would otherwise wrap around.
    if (a < b) throw std::domain_error("BigInt: negative difference");
    BigInt r = a;
    subtract_in_place(r.limbs_, b.limbs_);
    r.trim();
    return r;
}

BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt r;
    if (a.is_zero() || b.is_zero()) return r;
    r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no overflow.
            const std::uint64_t t = std::uint64_t{a.limbs_[i]} * b.limbs_[j] + r.limbs_[i + j] + carry;
            r.limbs_[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Plain assignment is enough: earlier rows reached only up to limb i + b.limbs_.size() -
        // 1, so this one is still 0.
        r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    r.trim();
    return r;
}

BigInt operator<<(const BigInt& a, std::size_t k) {
    BigInt r;
    if (a.is_zero()) return r;
    const std::size_t words = k / 32, bits = k % 32;
    r.limbs_.assign(a.limbs_.size() + words + 1, 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        const std::uint64_t shifted = std::uint64_t{a.limbs_[i]} << bits;
        // Each limb spreads over two result limbs, and |= joins its low part with the high part of
        // the limb before. 2^31 << 33 has words = 1 and bits = 1: shifted is 2^32, so limb 2
        // becomes 1, which is 2^64.
        r.limbs_[i + words] |= static_cast<std::uint32_t>(shifted);
        r.limbs_[i + words + 1] |= static_cast<std::uint32_t>(shifted >> 32);
    }
    r.trim();
    return r;
}

BigInt operator>>(const BigInt& a, std::size_t k) {
    BigInt r;
    const std::size_t words = k / 32, bits = k % 32;
    // A shift past the top limb gives 0; without this return the size below would wrap around.
    if (words >= a.limbs_.size()) return r;
    r.limbs_.assign(a.limbs_.size() - words, 0);
    for (std::size_t i = 0; i < r.limbs_.size(); ++i) {
        std::uint64_t pair = a.limbs_[i + words];
        if (i + words + 1 < a.limbs_.size()) pair |= std::uint64_t{a.limbs_[i + words + 1]} << 32;
        r.limbs_[i] = static_cast<std::uint32_t>(pair >> bits);
    }
    r.trim();
    return r;
}

std::pair<BigInt, BigInt> BigInt::divmod(const BigInt& a, const BigInt& b) {
    if (b.is_zero()) throw std::domain_error("BigInt: division by zero");
    // Schoolbook long division in base 2^32, from the top limb of a down:
    // rest = rest * 2^32 + next limb keeps rest < b * 2^32, so each quotient
    // digit q = floor(rest / b) fits 32 bits. q is estimated from the top
    // limbs so as never to be too large, q b is subtracted, and then b is
    // subtracted while rest >= b: the result is exact whatever the estimate.
    const Limbs& d = b.limbs_;
    const std::size_t n = d.size();
    // 64 bits of x from bit `from` up.
    auto bits_at = [](const Limbs& x, std::size_t from) {
        auto limb = [&](std::size_t i) -> std::uint64_t { return i < x.size() ? x[i] : 0; };
        const std::size_t at = from / 32, r = from % 32;
        const std::uint64_t low = limb(at) | limb(at + 1) << 32;
        // r = 0 is handled apart because a shift of a 64-bit value by 64 is undefined.
        return r == 0 ? low : low >> r | limb(at + 2) << (64 - r);
    };
    // With L the bit length of b, a b of more than 32 bits is below
    // (top + 1) * 2^(L-32) for top its leading 32 bits (at least 2^31), and
    // rest < b * 2^32 has at most 64 bits from bit L - 32 up: their quotient by
    // top + 1 underestimates the digit by at most a few. A b of one limb
    // divides rest (< 2^64) exactly.
    const std::size_t length = b.bit_length();
    const std::size_t shift = length > 32 ? length - 32 : 0;
    const std::uint64_t top = length > 32 ? bits_at(d, shift) + 1 : d[0];
    BigInt quotient;
    quotient.limbs_.assign(a.limbs_.size(), 0);
    Limbs rest;
    rest.reserve(n + 1);
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        // Inserting at the front multiplies rest by 2^32 and adds the next limb. The trim matters
        // when both were 0, and for the size test and compare() below.
        rest.insert(rest.begin(), a.limbs_[i]);
        trim_limbs(rest);
        if (rest.size() < n) continue;  // rest < b: the digit is 0
        // The estimate never exceeds the true digit, so the cap merely holds q to the range
        // multiply_subtract_in_place() requires.
        std::uint64_t digit = std::min<std::uint64_t>(bits_at(rest, shift) / top, 0xFFFFFFFFu);
        multiply_subtract_in_place(rest, d, digit);
        trim_limbs(rest);
        // Makes up for a low estimate. For 2^32 / 2^32, shift is 1 and top is 2^31 + 1, so 2^31 /
        // top gives 0; one subtraction here makes the digit 1 and rest 0.
        while (compare(rest, d) >= 0) {
            subtract_in_place(rest, d);
            trim_limbs(rest);
            ++digit;
        }
        quotient.limbs_[i] = static_cast<std::uint32_t>(digit);
    }
    quotient.trim();
    BigInt remainder;
    remainder.limbs_ = std::move(rest);
    return {std::move(quotient), std::move(remainder)};
}

BigInt pow_mod(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    // Reduced at once so that modulus 1 gives 0 even for exponent 0. A zero modulus throws from
    // divmod() here.
    BigInt result = BigInt(1) % modulus;
    const BigInt b = base % modulus;
    // Goes from the top bit down: exponent 5, binary 101, takes the result through b, b^2, b^4 and
    // b^5. Reducing after each product keeps the operands below the modulus.
    for (std::size_t i = exponent.bit_length(); i-- > 0;) {
        result = result * result % modulus;
        if (exponent.bit(i)) result = result * b % modulus;
    }
    return result;
}

// Adding m before the subtraction keeps it from going below zero, which would throw: for a = 2, b
// = 5, m = 7 it is 2 + 7 - 5 = 4.
BigInt sub_mod(const BigInt& a, const BigInt& b, const BigInt& m) { return (a % m + m - b % m) % m; }

// Rests on Fermat's little theorem, so a composite modulus would give a wrong result without an
// error. For 3 mod 7, 3^5 = 243 leaves 5, and 3 * 5 = 15 leaves 1.
BigInt inverse_mod_prime(const BigInt& a, const BigInt& prime) { return pow_mod(a, prime - BigInt(2), prime); }

std::ostream& operator<<(std::ostream& out, const BigInt& value) { return out << value.to_hex(); }

BigInt random_below_power_of_two(std::mt19937_64& rng, std::size_t bits) {
    BigInt x;
    // The draws fill separate 64-bit ranges, and the last may reach past `bits`: 100 bits take two
    // draws, 128 bits, and the remainder keeps the low 100. For bits = 0 nothing is drawn and the
    // result is 0.
    for (std::size_t i = 0; i < bits; i += 64) x = x + (BigInt(rng()) << i);
    return x % BigInt::power_of_two(bits);
}

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// Windows names and arguments as bytes: WTF-8, which is UTF-8 in which a
// UTF-16 surrogate that has no partner keeps its own three-byte form
// (ED A0 80 to ED BF BF). Every sequence of 16-bit code units, well-formed
// UTF-16 or not, becomes bytes and back unchanged, so every name Windows can
// give is a path the rest of the program carries as bytes, and opens again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace upverify::wtf8 {

// The WTF-8 bytes of `units`: a pair of surrogates in order is the one code
// point it stands for (four bytes), a surrogate alone its three-byte form.
std::string from_utf16(std::u16string_view units);

// The code units of `bytes`, the inverse of from_utf16; a surrogate's
// three-byte form is taken wherever it stands, so two halves in order join
// into the pair. Nothing when `bytes` is no WTF-8: a byte that begins no
// sequence, a sequence cut short or too long for its code point, or a code
// point past U+10FFFF.
std::optional<std::u16string> to_utf16(std::string_view bytes);

}  // namespace upverify::wtf8

// SPDX-License-Identifier: ISC
// Rendering a failure in pieces, so that a line of any length (a UTF-8 fault
// lists every decoded byte) needs no buffer of its size.
#pragma once

#include <string>
#include <string_view>

#include "upverify/failure.hpp"

namespace upverify::render {

// Takes what has been rendered so far, and empties it.
class Spill {
public:
    virtual void take(std::string& pending) = 0;

protected:
    ~Spill() = default;
};

// The rendering of the out-of-memory failure (FileError of the kind form),
// for where there may be no memory left to render it.
inline constexpr std::string_view kOutOfMemory = "Simple { kind: OutOfMemory }";

// Once `out` holds this much, it is handed to the spill.
inline constexpr std::size_t kSpillAt = 64 * 1024;

// Appends the rendering of `failure` to `out`, handing `out` to `spill` (if
// any) whenever it has grown past kSpillAt.
void render_into(std::string& out, const Failure& failure, Spill* spill);

}  // namespace upverify::render

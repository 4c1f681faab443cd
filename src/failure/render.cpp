// SPDX-License-Identifier: ISC
// Rendering of every failure kind, as the failure line shows it.
#include "failure/render.hpp"

#include <charconv>
#include <string>
#include <string_view>

#include "failure/escape.hpp"
#include "failure/kinds.hpp"
#include "failure/os_message.hpp"
#include "upverify/failure.hpp"

namespace upverify {

namespace {

// The system's message for an error number is cut to this many bytes.
constexpr std::size_t kMaxOsMessage = 127;

void append_number(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has exactly 20 digits, so to_chars cannot run out of room. It
    // writes no terminator, hence the append by end pointer.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_number(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The view may point into the caller's buffer, so the buffer must outlive it. The cut counts
// bytes; a character split by it comes out of append_quoted as U+FFFD.
std::string_view cut_os_message(std::int32_t code, char (&buffer)[256]) {
    std::string_view message = os_message(code, buffer);
    if (message.size() > kMaxOsMessage) message = message.substr(0, kMaxOsMessage);
    return message;
}

// Visitor with one overload for each kind of failure. All of them append to the same string, and
// only the UTF-8 overload uses the spill, since it lists every byte.
struct Renderer {
    std::string& out;
    render::Spill* spill;

    void operator()(const Message& m) const { append_quoted(out, m.text()); }

    void operator()(const Base64Error& e) const {
        struct {
            // A local struct cannot use the enclosing object's members, so the string is passed in
            // by reference.
            std::string& out;
            void operator()(const InvalidByte& b) const {
                out += kinds::of(b).name;
                out += '(';
                append_number(out, b.offset);
                out += ", ";
                // The byte is printed in decimal: offset 3 and byte 0x21 give InvalidByte(3, 33).
                append_number(out, std::uint64_t{b.byte});
                out += ')';
            }
            void operator()(const InvalidLength& l) const {
                out += kinds::of(l).name;
                out += '(';
                append_number(out, l.length);
                out += ')';
            }
            void operator()(const InvalidLastSymbol& s) const {
                out += kinds::of(s).name;
                out += '(';
                append_number(out, s.offset);
                out += ", ";
                append_number(out, std::uint64_t{s.byte});
                out += ')';
            }
            void operator()(const InvalidPadding& p) const { out += kinds::of(p).name; }
        } kind{out};
        std::visit(kind, e);
    }

    void operator()(const Utf8DecodeError& e) const {
        // Up to three digits and a separator for each byte, all at once
        // unless the text goes out in pieces.
        if (spill == nullptr) out.reserve(out.size() + 5 * e.bytes.size() + 96);
        out += kinds::of(e).name;
        out += " { bytes: [";
        for (std::size_t i = 0; i < e.bytes.size(); ++i) {
            if (i > 0) out += ", ";
            append_number(out, std::uint64_t{e.bytes[i]});
            // Tested after each byte, so the string passes the limit by a few characters at most.
            // What follows the last take stays in the string for the caller.
            if (spill != nullptr && out.size() >= render::kSpillAt) spill->take(out);
        }
        out += "], valid_up_to: ";
        append_number(out, e.valid_up_to);
        out += ", error_len: ";
        if (e.error_len) {
            append_number(out, std::uint64_t{*e.error_len});
        } else {
            out += "None";
        }
        out += " }";
    }

    void operator()(const FileError& e) const {
        struct {
            std::string& out;
            // With glibc, code 2 gives Os { code: 2, kind: NotFound, message: "No such file or
            // directory" }.
            void operator()(const FileError::Os& os) const {
                char buffer[256];
                out += "Os { code: ";
                append_number(out, os.code);
                out += ", kind: ";
                out += error_kind_name(error_kind_of(os.code));
                out += ", message: ";
                append_quoted(out, cut_os_message(os.code, buffer));
                out += " }";
            }
            void operator()(const FileError::KindAndMessage& km) const {
                out += "Custom { kind: ";
                out += error_kind_name(km.kind);
                out += ", message: ";
                append_quoted(out, km.message);
                out += " }";
            }
            // For OutOfMemory this must produce the same text as render::kOutOfMemory, which
            // stands in when memory is gone.
            void operator()(const FileError::KindOnly& k) const {
                out += "Simple { kind: ";
                out += error_kind_name(k.kind);
                out += " }";
            }
        } form{out};
        std::visit(form, e.form);
    }

    void operator()(MinisignError e) const { out += kinds::of(e).name; }
};

}  // namespace

// Appends without clearing, so text already in the string is kept and counts towards the spill
// limit.
void render::render_into(std::string& out, const Failure& failure, Spill* spill) {
    std::visit(Renderer{out, spill}, failure);
}

inline namespace v0 {

// Passes no spill, so the whole line, however long, is built in memory and returned.
std::string render_failure(const Failure& failure) {
    std::string out;
    render::render_into(out, failure, nullptr);
    return out;
}

}  // namespace v0

}  // namespace upverify

// SPDX-License-Identifier: ISC
// The sources of the signature file text and of the data, as the run order
// takes them (run/order.hpp): each says whether its input is there and
// gives it when its step comes.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "intake/buffer.hpp"
#include "intake/data_file.hpp"
#include "intake/signature_file.hpp"
#include "run/order.hpp"
#include "verify/check_signature.hpp"

namespace upverify::run {

inline bool holds_zero(std::string_view path) noexcept { return path.find('\0') != std::string_view::npos; }

// The paths go to the operating system zero-terminated: one holding a zero
// byte would name a different file there, so it is refused at its step.
inline FileError zero_in_path() {
    return FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "file name contained an unexpected NUL byte"}};
}

// The signature file by its path.
struct SignatureFilePath {
    std::optional<std::string_view> path;
    bool present() const noexcept { return path.has_value(); }
    std::expected<std::string, FileError> text() const {
        if (holds_zero(*path)) return std::unexpected(zero_in_path());
        return read_signature_file(std::string(*path).c_str());
    }
};

// The signature file's text in memory, taken as a file's content would be.
struct SignatureFileText {
    std::optional<std::string_view> held;
    bool present() const noexcept { return held.has_value(); }
    std::expected<std::string, FileError> text() const { return signature_file_text(bytes_of(*held)); }
};

inline std::span<const std::uint8_t> bytes_in(const ByteBuffer& buffer) noexcept { return buffer.bytes(); }
inline std::span<const std::uint8_t> bytes_in(std::span<const std::uint8_t> held) noexcept { return held; }

// Data given whole: the check of both signatures over it.
struct WholeData {
    using Outcome = Verified;

    template <class Keys, class Key, class Bytes>
    std::expected<Verified, Failure> conclude(const Keys&, const Key& key, const Bytes& bytes,
                                              MinisignSignature signature) const {
        const auto verdict = check_signature(key, bytes_in(bytes), signature, AcceptLegacy::No);
        if (!verdict) return fail(verdict.error());
        return verified(record_of(key), signature);
    }
};

// The data file by its path.
struct DataFile : WholeData {
    std::optional<std::string_view> path;
    explicit DataFile(std::optional<std::string_view> p) noexcept : path(p) {}
    bool present() const noexcept { return path.has_value(); }
    std::expected<ByteBuffer, FileError> read() const {
        if (holds_zero(*path)) return std::unexpected(zero_in_path());
        return read_data_file(std::string(*path).c_str());
    }
};

// The data in memory.
struct HeldData : WholeData {
    std::optional<std::span<const std::uint8_t>> held;
    explicit HeldData(std::optional<std::span<const std::uint8_t>> h) noexcept : held(h) {}
    bool present() const noexcept { return held.has_value(); }
    std::expected<std::span<const std::uint8_t>, FileError> read() const { return *held; }
};

}  // namespace upverify::run

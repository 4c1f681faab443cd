// The data file as the run reads it: whole, and for a large file hashed while
// it is read.
#pragma once

#include <sodium.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <thread>

#include "intake/read_file.hpp"
#include "upverify/buffer.hpp"
#include "upverify/failure.hpp"
#include "upverify/public_key.hpp"
#include "upverify/signature.hpp"

namespace upverify {

using Blake2b512 = std::array<std::uint8_t, 64>;

// Hashes the bytes of a file on a thread of its own as they are read in.
// Reading a large file into fresh memory costs about as much as hashing it;
// side by side the two take the time of the longer, not of both. A file
// announced as small is left alone: a second thread costs more than it saves.
class FollowingHasher final : public ReadWatcher {
public:
    static constexpr std::size_t kWorthAThread = std::size_t{16} << 20;

    FollowingHasher() = default;
    FollowingHasher(const FollowingHasher&) = delete;
    FollowingHasher& operator=(const FollowingHasher&) = delete;
    ~FollowingHasher();

    void opened(std::size_t announced_size) noexcept override;
    void arrived(const std::uint8_t* data, std::size_t size) noexcept override;
    void stopped() noexcept override;

    // After a whole successful read of `size` bytes: their BLAKE2b-512
    // digest, if all of them were hashed here.
    std::optional<Blake2b512> finish(std::size_t size) noexcept;

private:
    void end(std::uint64_t how) noexcept;
    void follow() noexcept;

    std::atomic<std::uint64_t> published_{0};         // the size read so far, and flags above it
    std::atomic<const std::uint8_t*> data_{nullptr};  // where the content is, set with each size
    // Owned by the hashing thread while it runs; read after it is joined.
    crypto_generichash_state state_{};
    std::size_t hashed_ = 0;
    bool complete_ = false;
    Blake2b512 digest_{};
    std::thread thread_;
};

struct DataFile {
    ByteBuffer buffer;
    // The BLAKE2b-512 digest of all of `buffer`, when it was made during the
    // read; otherwise it is made when needed.
    std::optional<Blake2b512> digest;
    std::span<const std::uint8_t> bytes() const noexcept { return buffer.bytes(); }
};

// What read_data_file gives, the same bytes and failures. A file the
// operating system announces as large is hashed by a second thread that
// follows the reading, so the whole-file digest is ready almost as soon as
// the last byte is in.
std::expected<DataFile, FileError> read_and_hash_data_file(const char* path);

// check_signature, with the digest of `data` already made when `digest` is
// given.
std::expected<void, MinisignError> check_signature(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                   const std::optional<Blake2b512>& digest,
                                                   const MinisignSignature& signature, bool accept_legacy);

}  // namespace upverify

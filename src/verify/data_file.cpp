// The data file: read whole, bytes taken as they are.
#include "verify/data_file.hpp"

#include <sodium.h>

#include <algorithm>
#include <system_error>

#include "intake/read_file.hpp"
#include "upverify/verify.hpp"

namespace upverify {

namespace {

constexpr std::size_t kPiece = std::size_t{4} << 20;
// Flags above any size a buffer can have.
constexpr std::uint64_t kFinished = std::uint64_t{1} << 62;
constexpr std::uint64_t kAbandoned = std::uint64_t{1} << 63;
constexpr std::uint64_t kSize = kFinished - 1;

}  // namespace

FollowingHasher::~FollowingHasher() { end(kAbandoned); }

void FollowingHasher::opened(std::size_t announced_size) noexcept {
    if (announced_size < kWorthAThread || thread_.joinable()) return;
    // Lets libsodium choose its fastest BLAKE2b code before the thread
    // hashes; the digest is the same without it.
    [[maybe_unused]] const int ready = sodium_init();
    crypto_generichash_init(&state_, nullptr, 0, digest_.size());
    try {
        thread_ = std::thread([this] { follow(); });
    } catch (const std::system_error&) {
        // No thread to be had: the digest is made after the read.
    }
}

void FollowingHasher::arrived(const std::uint8_t* data, std::size_t size) noexcept {
    if (!thread_.joinable()) return;
    data_.store(data, std::memory_order_relaxed);
    published_.store(size, std::memory_order_release);
    published_.notify_one();
}

void FollowingHasher::stopped() noexcept { end(kAbandoned); }

std::optional<Blake2b512> FollowingHasher::finish(std::size_t size) noexcept {
    if (!thread_.joinable()) return std::nullopt;
    end(kFinished);
    if (!complete_ || hashed_ != size) return std::nullopt;
    return digest_;
}

void FollowingHasher::end(std::uint64_t how) noexcept {
    if (!thread_.joinable()) return;
    published_.fetch_or(how, std::memory_order_release);
    published_.notify_one();
    thread_.join();
}

// Runs on the hashing thread: hashes up to each published size, in pieces, so
// that it notices an abandoned read within one piece.
void FollowingHasher::follow() noexcept {
    for (;;) {
        const std::uint64_t published = published_.load(std::memory_order_acquire);
        if ((published & kAbandoned) != 0) return;
        const std::size_t size = published & kSize;
        if (size > hashed_) {
            const std::size_t piece = std::min(size - hashed_, kPiece);
            crypto_generichash_update(&state_, data_.load(std::memory_order_relaxed) + hashed_, piece);
            hashed_ += piece;
            continue;
        }
        if ((published & kFinished) != 0) {
            crypto_generichash_final(&state_, digest_.data(), digest_.size());
            complete_ = true;
            return;
        }
        published_.wait(published, std::memory_order_acquire);
    }
}

std::expected<ByteBuffer, FileError> read_data_file(const char* path) { return read_file(path); }

std::expected<DataFile, FileError> read_and_hash_data_file(const char* path) {
    FollowingHasher hasher;
    auto buffer = read_file(path, &hasher);
    if (!buffer) return std::unexpected(std::move(buffer.error()));
    auto digest = hasher.finish(buffer->size());
    return DataFile{std::move(*buffer), digest};
}

}  // namespace upverify

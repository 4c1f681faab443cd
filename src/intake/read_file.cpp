// SPDX-License-Identifier: ISC
#include "intake/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure/failures.hpp"

namespace upverify {

namespace {

// Growth step when the size is unknown or the file grew past it.
constexpr std::size_t kMinimumGrowth = 64 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // Not retried on EINTR: on Linux the descriptor is released either way.
    ~FileDescriptor() { ::close(fd_); }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

std::unexpected<FileError> os_error(int code) { return std::unexpected(FileError{FileError::Os{code}}); }
std::unexpected<FileError> out_of_memory() { return std::unexpected(failures::out_of_memory()); }

// One read into `into`, repeated while interrupted; the count or -1 with errno.
ssize_t read_some(int fd, void* into, std::size_t size) noexcept {
    ssize_t n;
    do {
        n = ::read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

std::expected<ByteBuffer, FileError> read_file(const char* path) {
    int raw;
    do {
        raw = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return os_error(errno);
    const FileDescriptor fd(raw);

    ByteBuffer buffer;
    struct stat st;
    const bool sized = ::fstat(fd.get(), &st) == 0 && st.st_size > 0;
    if (sized && !buffer.reserve(static_cast<std::size_t>(st.st_size))) return out_of_memory();

    for (;;) {
        if (buffer.spare_size() == 0) {
            // The buffer is full: the file may end here. A small probe tells,
            // so that a buffer of the file's exact size never has to grow.
            std::uint8_t probe[4096];
            const ssize_t n = read_some(fd.get(), probe, sizeof probe);
            if (n < 0) return os_error(errno);
            if (n == 0) break;
            const std::size_t grow = std::max(buffer.capacity(), kMinimumGrowth);
            if (buffer.capacity() > SIZE_MAX - grow || !buffer.reserve(buffer.capacity() + grow)) return out_of_memory();
            std::memcpy(buffer.spare(), probe, static_cast<std::size_t>(n));
            buffer.commit(static_cast<std::size_t>(n));
            continue;
        }
        const ssize_t n = read_some(fd.get(), buffer.spare(), buffer.spare_size());
        if (n < 0) return os_error(errno);
        if (n == 0) break;
        buffer.commit(static_cast<std::size_t>(n));
    }
    return buffer;
}

}  // namespace upverify

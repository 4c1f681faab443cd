// SPDX-License-Identifier: ISC
#include "intake/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "intake/read_loop.hpp"

namespace upverify {

namespace {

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
    if (raw < 0) return read_loop::os_error(errno);
    const FileDescriptor fd(raw);

    struct stat st;
    const bool sized = ::fstat(fd.get(), &st) == 0 && st.st_size > 0;
    return read_loop::read_whole(sized ? static_cast<std::uint64_t>(st.st_size) : 0,
                                 [&](void* into, std::size_t size) { return read_some(fd.get(), into, size); });
}

}  // namespace upverify

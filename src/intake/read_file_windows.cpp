// SPDX-License-Identifier: ISC
// The file reader on Windows, behind the interface of read_file.hpp: the
// path's WTF-8 bytes back to the UTF-16 name they came from, opened with
// _wopen in binary mode (text mode would turn CRLF into LF and stop at the
// first Ctrl-Z) and not inherited by any process started meanwhile.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure/failures.hpp"
#include "intake/read_file.hpp"
#include "intake/wtf8.hpp"

namespace upverify {

namespace {

// Growth step when the size is unknown or the file grew past it.
constexpr std::size_t kMinimumGrowth = 64 * 1024;
// The most one _read takes: it counts in an unsigned int and gives an int.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::_close(fd_); }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

std::unexpected<FileError> os_error(int code) { return std::unexpected(FileError{FileError::Os{code}}); }
std::unexpected<FileError> out_of_memory() { return std::unexpected(failures::out_of_memory()); }

// One read into `into`; the count or -1 with errno.
int read_some(int fd, void* into, std::size_t size) noexcept {
    return ::_read(fd, into, static_cast<unsigned>(std::min(size, kMaxRead)));
}

}  // namespace

std::expected<ByteBuffer, FileError> read_file(const char* path) {
    // Bytes that are no WTF-8 name no file Windows can have.
    const auto name = wtf8::to_utf16(path);
    if (!name) return os_error(EINVAL);
    const int raw = ::_wopen(reinterpret_cast<const wchar_t*>(name->c_str()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (raw < 0) return os_error(errno);
    const FileDescriptor fd(raw);

    ByteBuffer buffer;
    struct _stat64 st;
    const bool sized = ::_fstat64(fd.get(), &st) == 0 && st.st_size > 0;
    if (sized && (static_cast<unsigned long long>(st.st_size) > SIZE_MAX ||
                  !buffer.reserve(static_cast<std::size_t>(st.st_size)))) {
        return out_of_memory();
    }

    for (;;) {
        if (buffer.spare_size() == 0) {
            // The buffer is full: the file may end here. A small probe tells,
            // so that a buffer of the file's exact size never has to grow.
            std::uint8_t probe[4096];
            const int n = read_some(fd.get(), probe, sizeof probe);
            if (n < 0) return os_error(errno);
            if (n == 0) break;
            const std::size_t grow = std::max(buffer.capacity(), kMinimumGrowth);
            if (buffer.capacity() > SIZE_MAX - grow || !buffer.reserve(buffer.capacity() + grow)) return out_of_memory();
            std::memcpy(buffer.spare(), probe, static_cast<std::size_t>(n));
            buffer.commit(static_cast<std::size_t>(n));
            continue;
        }
        const int n = read_some(fd.get(), buffer.spare(), buffer.spare_size());
        if (n < 0) return os_error(errno);
        if (n == 0) break;
        buffer.commit(static_cast<std::size_t>(n));
    }
    return buffer;
}

}  // namespace upverify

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

#include "intake/read_file.hpp"
#include "intake/read_loop.hpp"
#include "intake/wtf8.hpp"

namespace upverify {

namespace {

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

// One read into `into`; the count or -1 with errno.
int read_some(int fd, void* into, std::size_t size) noexcept {
    return ::_read(fd, into, static_cast<unsigned>(std::min(size, kMaxRead)));
}

}  // namespace

std::expected<ByteBuffer, FileError> read_file(const char* path) {
    // Bytes that are no WTF-8 name no file Windows can have.
    const auto name = wtf8::to_utf16(path);
    if (!name) return read_loop::os_error(EINVAL);
    const int raw = ::_wopen(reinterpret_cast<const wchar_t*>(name->c_str()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (raw < 0) return read_loop::os_error(errno);
    const FileDescriptor fd(raw);

    struct _stat64 st;
    const bool sized = ::_fstat64(fd.get(), &st) == 0 && st.st_size > 0;
    return read_loop::read_whole(sized ? static_cast<std::uint64_t>(st.st_size) : 0,
                                 [&](void* into, std::size_t size) { return read_some(fd.get(), into, size); });
}

}  // namespace upverify

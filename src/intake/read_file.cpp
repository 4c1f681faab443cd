#include "intake/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
std::unexpected<FileError> out_of_memory() {
    return std::unexpected(FileError{FileError::KindOnly{ErrorKind::OutOfMemory}});
}

// One read into `into`, repeated while interrupted; the count or -1 with errno.
ssize_t read_some(int fd, void* into, std::size_t size) noexcept {
    ssize_t n;
    do {
        n = ::read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Tells the watcher, if any, what happens to the buffer; stops it on every
// path that leaves the buffer unfinished.
class Watch {
public:
    explicit Watch(ReadWatcher* watcher) noexcept : watcher_(watcher) {}
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
        if (!done_) stop();
    }

    void opened(std::size_t size) noexcept {
        if (watcher_ != nullptr) watcher_->opened(size);
    }
    void arrived(const ByteBuffer& buffer) noexcept {
        if (watcher_ != nullptr) watcher_->arrived(buffer.data(), buffer.size());
    }
    void stop() noexcept {
        if (watcher_ != nullptr) watcher_->stopped();
        watcher_ = nullptr;
    }
    void done() noexcept { done_ = true; }
    // The most to read at once: all there is room for, or a piece a watcher
    // can take up while the next one is read.
    std::size_t piece(std::size_t room) const noexcept {
        return watcher_ != nullptr ? std::min(room, kWatchedPiece) : room;
    }

private:
    static constexpr std::size_t kWatchedPiece = std::size_t{4} << 20;
    ReadWatcher* watcher_;
    bool done_ = false;
};

}  // namespace

std::expected<ByteBuffer, FileError> read_file(const char* path, ReadWatcher* watcher) {
    int raw;
    do {
        raw = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return os_error(errno);
    const FileDescriptor fd(raw);

    ByteBuffer buffer;
    Watch watch(watcher);  // declared after the buffer: stops watching before it is released
    struct stat st;
    const bool sized = ::fstat(fd.get(), &st) == 0 && st.st_size > 0;
    if (sized && !buffer.reserve(static_cast<std::size_t>(st.st_size))) return out_of_memory();
    watch.opened(sized ? static_cast<std::size_t>(st.st_size) : 0);

    for (;;) {
        if (buffer.spare_size() == 0) {
            // The buffer is full: the file may end here. A small probe tells,
            // so that a buffer of the file's exact size never has to grow.
            std::uint8_t probe[4096];
            const ssize_t n = read_some(fd.get(), probe, sizeof probe);
            if (n < 0) return os_error(errno);
            if (n == 0) break;
            watch.stop();  // growing may move the buffer
            const std::size_t grow = std::max(buffer.capacity(), kMinimumGrowth);
            if (buffer.capacity() > SIZE_MAX - grow || !buffer.reserve(buffer.capacity() + grow)) return out_of_memory();
            std::memcpy(buffer.spare(), probe, static_cast<std::size_t>(n));
            buffer.commit(static_cast<std::size_t>(n));
            continue;
        }
        const ssize_t n = read_some(fd.get(), buffer.spare(), watch.piece(buffer.spare_size()));
        if (n < 0) return os_error(errno);
        if (n == 0) break;
        buffer.commit(static_cast<std::size_t>(n));
        watch.arrived(buffer);
    }
    watch.done();
    return buffer;
}

}  // namespace upverify

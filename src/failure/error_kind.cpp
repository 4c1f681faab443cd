// SPDX-License-Identifier: ISC
// The class of a file error: derived from the operating system's error number.
#include <cerrno>

#include "upverify/failure.hpp"

namespace upverify {
// Sorts file errors into classes and names those classes. An error number goes through
// error_kind_of to an ErrorKind, and error_kind_name turns that into the text shown to users.
// FileError::kind joins the three forms of a file error: the form made from an error number is
// classified on each call, and the other two return the kind they carry.
inline namespace v0 {

// Works on the symbolic errno names because their numbers differ between systems. On Linux, code 2
// is ENOENT and gives NotFound. No number leads to InvalidData, so that class reaches a FileError
// only through a form that stores its kind.
ErrorKind error_kind_of(std::int32_t code) noexcept {
    switch (code) {
        case ENOENT: return ErrorKind::NotFound;
        // Two numbers share this class, so the number cannot be recovered from the kind alone; the
        // rendering prints the code beside it.
        case EPERM:
        case EACCES: return ErrorKind::PermissionDenied;
        case ECONNREFUSED: return ErrorKind::ConnectionRefused;
        case ECONNRESET: return ErrorKind::ConnectionReset;
        case EHOSTUNREACH: return ErrorKind::HostUnreachable;
        case ENETUNREACH: return ErrorKind::NetworkUnreachable;
        case ECONNABORTED: return ErrorKind::ConnectionAborted;
        case ENOTCONN: return ErrorKind::NotConnected;
        case EADDRINUSE: return ErrorKind::AddressInUse;
        case EADDRNOTAVAIL: return ErrorKind::AddressNotAvailable;
        case ENETDOWN: return ErrorKind::NetworkDown;
        case EPIPE: return ErrorKind::BrokenPipe;
        case EEXIST: return ErrorKind::AlreadyExists;
        case EAGAIN: return ErrorKind::WouldBlock;
#if EWOULDBLOCK != EAGAIN
        // Where both names have one value, as on Linux, a second case label with that value would
        // not compile, hence the preprocessor test around it.
        case EWOULDBLOCK: return ErrorKind::WouldBlock;
#endif
        case ENOTDIR: return ErrorKind::NotADirectory;
        case EISDIR: return ErrorKind::IsADirectory;
        case ENOTEMPTY: return ErrorKind::DirectoryNotEmpty;
        case EROFS: return ErrorKind::ReadOnlyFilesystem;
        case ELOOP: return ErrorKind::FilesystemLoop;
#ifdef ESTALE  // not a number of every C library's (the Windows C runtime has none)
        case ESTALE: return ErrorKind::StaleNetworkFileHandle;
#endif
        // InvalidInput is not InvalidData: could_not_check answers true for this one.
        case EINVAL: return ErrorKind::InvalidInput;
        case ETIMEDOUT: return ErrorKind::TimedOut;
        case ENOSPC: return ErrorKind::StorageFull;
        case ESPIPE: return ErrorKind::NotSeekable;
#ifdef EDQUOT  // as ESTALE
        case EDQUOT: return ErrorKind::QuotaExceeded;
#endif
        case EFBIG: return ErrorKind::FileTooLarge;
        case EBUSY: return ErrorKind::ResourceBusy;
        case ETXTBSY: return ErrorKind::ExecutableFileBusy;
        case EDEADLK: return ErrorKind::Deadlock;
        case EXDEV: return ErrorKind::CrossesDevices;
        case EMLINK: return ErrorKind::TooManyLinks;
        case ENAMETOOLONG: return ErrorKind::InvalidFilename;
        case E2BIG: return ErrorKind::ArgumentListTooLong;
        case EINTR: return ErrorKind::Interrupted;
        case ENOSYS:
        case EOPNOTSUPP: return ErrorKind::Unsupported;
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
        // Guarded for the same reason as EWOULDBLOCK: on Linux ENOTSUP equals EOPNOTSUPP, and the
        // label would be a duplicate.
        case ENOTSUP: return ErrorKind::Unsupported;
#endif
        // Same class as failures::out_of_memory(), but in the Os form, so it renders with a code
        // and a message.
        case ENOMEM: return ErrorKind::OutOfMemory;
        case EINPROGRESS: return ErrorKind::InProgress;
        // Takes every number not listed above, zero and negative ones included, so the function
        // has an answer for any code.
        default: return ErrorKind::Uncategorized;
    }
}

// The strings are literals, so the pointer stays valid for the whole run and the caller frees
// nothing. They are part of the rendered failure line, so changing one changes that output.
const char* error_kind_name(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::NotFound: return "NotFound";
        case ErrorKind::PermissionDenied: return "PermissionDenied";
        case ErrorKind::ConnectionRefused: return "ConnectionRefused";
        case ErrorKind::ConnectionReset: return "ConnectionReset";
        case ErrorKind::HostUnreachable: return "HostUnreachable";
        case ErrorKind::NetworkUnreachable: return "NetworkUnreachable";
        case ErrorKind::ConnectionAborted: return "ConnectionAborted";
        case ErrorKind::NotConnected: return "NotConnected";
        case ErrorKind::AddressInUse: return "AddressInUse";
        case ErrorKind::AddressNotAvailable: return "AddressNotAvailable";
        case ErrorKind::NetworkDown: return "NetworkDown";
        case ErrorKind::BrokenPipe: return "BrokenPipe";
        case ErrorKind::AlreadyExists: return "AlreadyExists";
        case ErrorKind::WouldBlock: return "WouldBlock";
        case ErrorKind::NotADirectory: return "NotADirectory";
        case ErrorKind::IsADirectory: return "IsADirectory";
        case ErrorKind::DirectoryNotEmpty: return "DirectoryNotEmpty";
        case ErrorKind::ReadOnlyFilesystem: return "ReadOnlyFilesystem";
        case ErrorKind::FilesystemLoop: return "FilesystemLoop";
        case ErrorKind::StaleNetworkFileHandle: return "StaleNetworkFileHandle";
        case ErrorKind::InvalidInput: return "InvalidInput";
        case ErrorKind::TimedOut: return "TimedOut";
        case ErrorKind::StorageFull: return "StorageFull";
        case ErrorKind::NotSeekable: return "NotSeekable";
        case ErrorKind::QuotaExceeded: return "QuotaExceeded";
        case ErrorKind::FileTooLarge: return "FileTooLarge";
        case ErrorKind::ResourceBusy: return "ResourceBusy";
        case ErrorKind::ExecutableFileBusy: return "ExecutableFileBusy";
        case ErrorKind::Deadlock: return "Deadlock";
        case ErrorKind::CrossesDevices: return "CrossesDevices";
        case ErrorKind::TooManyLinks: return "TooManyLinks";
        case ErrorKind::InvalidFilename: return "InvalidFilename";
        case ErrorKind::ArgumentListTooLong: return "ArgumentListTooLong";
        case ErrorKind::Interrupted: return "Interrupted";
        case ErrorKind::Unsupported: return "Unsupported";
        case ErrorKind::OutOfMemory: return "OutOfMemory";
        case ErrorKind::InProgress: return "InProgress";
        case ErrorKind::InvalidData: return "InvalidData";
        case ErrorKind::Uncategorized: return "Uncategorized";
    }
    // Reached only by a value outside the enumerators listed. The switch has no default, which
    // lets compilers that check enum switches warn when a new enumerator has no name.
    return "Uncategorized";
}

// Needs one overload for each form: std::visit does not compile if an alternative of the variant
// has none.
ErrorKind FileError::kind() const noexcept {
    struct {
        ErrorKind operator()(const Os& os) const noexcept { return error_kind_of(os.code); }
        ErrorKind operator()(const KindAndMessage& km) const noexcept { return km.kind; }
        ErrorKind operator()(const KindOnly& k) const noexcept { return k.kind; }
    } of_form;
    return std::visit(of_form, form);
}

}  // namespace v0
}  // namespace upverify

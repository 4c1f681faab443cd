// SPDX-License-Identifier: ISC
// The module's file access, an emscripten JavaScript library: the four calls
// the library's file reader makes (open, fstat, read, close), each passed to
// the functions the loader gives the module as `upverifyFiles` (in Node, those
// of node:fs; in the browser none, so every open fails with ENOSYS). Paths
// reach node:fs as the bytes the library holds, in a Buffer, so a path that is
// not UTF-8 names the file it names on the command line. Errors come back as
// the module's own error numbers (musl's, which are not Linux's), so the
// failure line of a file error carries those.
mergeInto(LibraryManager.library, {
  $upverifyErrno: function(error) {
    var numbers = {
      'EACCES': {{{ cDefine('EACCES') }}}, 'EAGAIN': {{{ cDefine('EAGAIN') }}}, 'EBADF': {{{ cDefine('EBADF') }}},
      'EBUSY': {{{ cDefine('EBUSY') }}}, 'EFBIG': {{{ cDefine('EFBIG') }}}, 'EINTR': {{{ cDefine('EINTR') }}},
      'EINVAL': {{{ cDefine('EINVAL') }}}, 'EIO': {{{ cDefine('EIO') }}}, 'EISDIR': {{{ cDefine('EISDIR') }}},
      'ELOOP': {{{ cDefine('ELOOP') }}}, 'EMFILE': {{{ cDefine('EMFILE') }}}, 'ENAMETOOLONG': {{{ cDefine('ENAMETOOLONG') }}},
      'ENFILE': {{{ cDefine('ENFILE') }}}, 'ENODEV': {{{ cDefine('ENODEV') }}}, 'ENOENT': {{{ cDefine('ENOENT') }}},
      'ENOMEM': {{{ cDefine('ENOMEM') }}}, 'ENOTDIR': {{{ cDefine('ENOTDIR') }}}, 'ENXIO': {{{ cDefine('ENXIO') }}},
      'EOVERFLOW': {{{ cDefine('EOVERFLOW') }}}, 'EPERM': {{{ cDefine('EPERM') }}}, 'EROFS': {{{ cDefine('EROFS') }}},
      'ETXTBSY': {{{ cDefine('ETXTBSY') }}}, 'ENOSYS': {{{ cDefine('ENOSYS') }}}
    };
    var code = error && error.code;
    return Object.prototype.hasOwnProperty.call(numbers, code) ? numbers[code] : {{{ cDefine('EIO') }}};
  },

  // open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY), relative to the process's
  // working directory: the descriptor, or minus the error number.
  __syscall_open__deps: ['$upverifyErrno'],
  __syscall_open: function(path, flags, varargs) {
    var files = Module['upverifyFiles'];
    if (!files) return -{{{ cDefine('ENOSYS') }}};
    var end = path;
    while (HEAPU8[end] !== 0) ++end;
    try {
      return files.open(HEAPU8.slice(path, end));
    } catch (error) {
      return -upverifyErrno(error);
    }
  },

  // The size is all the reader asks of fstat: the rest of the record is 0.
  __syscall_fstat64__deps: ['$upverifyErrno'],
  __syscall_fstat64: function(fd, buf) {
    var files = Module['upverifyFiles'];
    if (!files) return -{{{ cDefine('EBADF') }}};
    try {
      var stat = files.fstat(fd);
      HEAPU8.fill(0, buf, buf + {{{ C_STRUCTS.stat.__size__ }}});
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'stat.mode', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'stat.size', 'i64') }}};
      return 0;
    } catch (error) {
      return -upverifyErrno(error);
    }
  },

  // The C library's fstat asks these only after fstat64 said EBADF.
  __syscall_stat64: function(path, buf) {
    return -{{{ cDefine('ENOSYS') }}};
  },
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    return -{{{ cDefine('ENOSYS') }}};
  },

  // read into each buffer in turn, stopping at a short read; an error after
  // bytes were read ends the call with those bytes, as the kernel does.
  fd_read__deps: ['$upverifyErrno'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var files = Module['upverifyFiles'];
    if (!files) return {{{ cDefine('EBADF') }}};
    var total = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = HEAPU32[(iov + 8 * i) >> 2];
      var len = HEAPU32[(iov + 8 * i + 4) >> 2];
      var n;
      try {
        n = files.read(fd, HEAPU8, ptr, len);
      } catch (error) {
        if (total === 0) return upverifyErrno(error);
        break;
      }
      total += n;
      if (n < len) break;
    }
    HEAPU32[pnum >> 2] = total;
    return 0;
  },

  fd_close__deps: ['$upverifyErrno'],
  fd_close: function(fd) {
    var files = Module['upverifyFiles'];
    if (!files) return {{{ cDefine('EBADF') }}};
    try {
      files.close(fd);
      return 0;
    } catch (error) {
      return upverifyErrno(error);
    }
  }
});

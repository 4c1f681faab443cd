/* SPDX-License-Identifier: ISC */
/* Faults injected into the upverify binary from outside, by LD_PRELOAD: the
 * tests run the binary with this library preloaded and steer it through the
 * environment. Each setting is off when its variable is absent.
 *
 *   UPVERIFY_SHIM_EINTR_OPEN=N   every open fails N times with EINTR before
 *   UPVERIFY_SHIM_EINTR_READ=N   it goes through; likewise every read and
 *   UPVERIFY_SHIM_EINTR_WRITE=N  every write
 *   UPVERIFY_SHIM_WRITE_MAX=N    a write takes at most N bytes (partial writes)
 *   UPVERIFY_SHIM_CHANGE_PATH=P  when a descriptor opened by the path P is
 *   UPVERIFY_SHIM_CHANGE_TO=Q    asked its size, the file P is rewritten right
 *                                after with the content of Q: the file
 *                                changes between fstat and the reads
 *   UPVERIFY_SHIM_FAIL_ALLOCATION=N
 *                                allocation N (counted from 0, from the
 *                                start of the program's own initialisation:
 *                                malloc, calloc, realloc to a size other than
 *                                0, the aligned forms) and every one after it
 *                                fail with ENOMEM, as an exhausted heap would
 *   UPVERIFY_SHIM_REPORT=R       at exit, the faults injected are written to
 *                                R, so a test can tell the shim was in force,
 *                                with the number of files other than
 *                                /dev/null that were opened on descriptors
 *                                0 to 2 ("standard") and the number of
 *                                allocations asked for ("allocations")
 *
 * The real calls are found with dlsym(RTLD_NEXT), the real allocator under
 * its C library names (dlsym itself allocates). Calls made inside the C
 * library do not pass through here, but for the allocator's; the binary's
 * own do. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*fstat_fn)(int, struct stat*);
typedef int (*fstat64_fn)(int, struct stat64*);

struct counter {
    long per_call; /* interruptions before each call that goes through */
    long pending;  /* interruptions left before the next one goes through */
    long injected; /* interruptions so far */
};

static struct {
    int ready;
    open_fn open, open64;
    openat_fn openat, openat64;
    read_fn read;
    write_fn write;
    fstat_fn fstat;
    fstat64_fn fstat64;
    struct counter open_eintr, read_eintr, write_eintr;
    long write_max, partial_writes;
    const char* change_path;
    const char* change_to;
    int change_fd;
    long changes;
    long on_standard; /* files other than /dev/null opened on descriptors 0 to 2 */
    int allocations_counted; /* set once the shim's constructor has run */
    long allocations;
    long fail_allocation_from; /* -1: none fails */
    const char* report;
} shim;

static void* real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (f == NULL) _exit(125); /* a status no test expects */
    return f;
}

static long setting(const char* name) {
    const char* value = getenv(name);
    return value != NULL ? strtol(value, NULL, 10) : 0;
}

static void counter_init(struct counter* c, const char* name) {
    c->per_call = setting(name);
    c->pending = c->per_call;
    c->injected = 0;
}

static void init(void) {
    if (shim.ready) return;
    *(void**)&shim.open = real("open");
    *(void**)&shim.open64 = real("open64");
    *(void**)&shim.openat = real("openat");
    *(void**)&shim.openat64 = real("openat64");
    *(void**)&shim.read = real("read");
    *(void**)&shim.write = real("write");
    *(void**)&shim.fstat = real("fstat");
    *(void**)&shim.fstat64 = real("fstat64");
    counter_init(&shim.open_eintr, "UPVERIFY_SHIM_EINTR_OPEN");
    counter_init(&shim.read_eintr, "UPVERIFY_SHIM_EINTR_READ");
    counter_init(&shim.write_eintr, "UPVERIFY_SHIM_EINTR_WRITE");
    shim.write_max = setting("UPVERIFY_SHIM_WRITE_MAX");
    shim.change_path = getenv("UPVERIFY_SHIM_CHANGE_PATH");
    shim.change_to = getenv("UPVERIFY_SHIM_CHANGE_TO");
    shim.change_fd = -1;
    shim.report = getenv("UPVERIFY_SHIM_REPORT");
    shim.ready = 1;
}

/* Gives 1 when this call is to fail with EINTR. */
static int interrupt(struct counter* c) {
    if (c->pending > 0) {
        --c->pending;
        ++c->injected;
        errno = EINTR;
        return 1;
    }
    c->pending = c->per_call;
    return 0;
}

static void remember(const char* path, int fd) {
    if (fd >= 0 && fd <= 2 && strcmp(path, "/dev/null") != 0) ++shim.on_standard;
    if (fd >= 0 && shim.change_path != NULL && strcmp(path, shim.change_path) == 0) shim.change_fd = fd;
}

/* ---- The allocator ------------------------------------------------------- */

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

/* Counting starts when the shim is initialised, before the program's own
 * initialisation (the C++ runtime's emergency pool among it) and after the
 * loader's, which is not the program's to handle. */
__attribute__((constructor)) static void start_counting_allocations(void) {
    const char* from = getenv("UPVERIFY_SHIM_FAIL_ALLOCATION");
    shim.fail_allocation_from = from != NULL ? strtol(from, NULL, 10) : -1;
    shim.allocations_counted = 1;
}

/* Gives 1 when this allocation is to fail. */
static int allocation_fails(void) {
    long index;
    if (!shim.allocations_counted) return 0;
    index = shim.allocations++;
    if (shim.fail_allocation_from < 0 || index < shim.fail_allocation_from) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return allocation_fails() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return allocation_fails() ? NULL : __libc_calloc(count, size); }

void* realloc(void* p, size_t size) {
    if (size == 0 && p != NULL) return __libc_realloc(p, size); /* frees */
    return allocation_fails() ? NULL : __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) { return allocation_fails() ? NULL : __libc_memalign(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (p == NULL) return ENOMEM;
    *out = p;
    return 0;
}

/* ---- Files ------------------------------------------------------------------ */

/* Rewrites the watched file with the content of the replacement file. */
static void change_file(void) {
    char chunk[65536];
    int from = shim.open(shim.change_to, O_RDONLY | O_CLOEXEC);
    int to = shim.open(shim.change_path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    ssize_t n;
    if (from < 0 || to < 0) _exit(124);
    while ((n = shim.read(from, chunk, sizeof chunk)) > 0) {
        if (shim.write(to, chunk, (size_t)n) != n) _exit(124);
    }
    if (n < 0) _exit(124);
    close(from);
    close(to);
    ++shim.changes;
}

static int mode_of(int flags, va_list more) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(more, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list more;
    int mode, fd;
    init();
    va_start(more, flags);
    mode = mode_of(flags, more);
    va_end(more);
    if (interrupt(&shim.open_eintr)) return -1;
    fd = shim.open(path, flags, mode);
    remember(path, fd);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list more;
    int mode, fd;
    init();
    va_start(more, flags);
    mode = mode_of(flags, more);
    va_end(more);
    if (interrupt(&shim.open_eintr)) return -1;
    fd = shim.open64(path, flags, mode);
    remember(path, fd);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list more;
    int mode, fd;
    init();
    va_start(more, flags);
    mode = mode_of(flags, more);
    va_end(more);
    if (interrupt(&shim.open_eintr)) return -1;
    fd = shim.openat(dir, path, flags, mode);
    remember(path, fd);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list more;
    int mode, fd;
    init();
    va_start(more, flags);
    mode = mode_of(flags, more);
    va_end(more);
    if (interrupt(&shim.open_eintr)) return -1;
    fd = shim.openat64(dir, path, flags, mode);
    remember(path, fd);
    return fd;
}

ssize_t read(int fd, void* into, size_t size) {
    init();
    if (interrupt(&shim.read_eintr)) return -1;
    return shim.read(fd, into, size);
}

ssize_t write(int fd, const void* from, size_t size) {
    init();
    if (interrupt(&shim.write_eintr)) return -1;
    if (shim.write_max > 0 && size > (size_t)shim.write_max) {
        size = (size_t)shim.write_max;
        ++shim.partial_writes;
    }
    return shim.write(fd, from, size);
}

static int after_fstat(int fd, int result) {
    if (result == 0 && fd == shim.change_fd && shim.change_to != NULL) {
        shim.change_fd = -1;
        change_file();
    }
    return result;
}

int fstat(int fd, struct stat* st) {
    init();
    return after_fstat(fd, shim.fstat(fd, st));
}

int fstat64(int fd, struct stat64* st) {
    init();
    return after_fstat(fd, shim.fstat64(fd, st));
}

__attribute__((destructor)) static void report(void) {
    char line[256];
    int fd, length;
    if (!shim.ready || shim.report == NULL) return;
    length = snprintf(line, sizeof line,
                      "open %ld read %ld write %ld partial %ld changed %ld standard %ld allocations %ld\n",
                      shim.open_eintr.injected, shim.read_eintr.injected, shim.write_eintr.injected,
                      shim.partial_writes, shim.changes, shim.on_standard, shim.allocations);
    fd = shim.open(shim.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || length <= 0) return;
    if (shim.write(fd, line, (size_t)length) != length) _exit(124);
    close(fd);
}

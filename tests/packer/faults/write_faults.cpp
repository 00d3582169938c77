// A fault injector for the packer's writes, loaded with LD_PRELOAD. Every
// call on a file whose path holds VL_FAULT_MATCH (opening it, writing,
// reading, syncing, closing a descriptor it was written through, renaming
// it) is counted; the
// one numbered VL_FAULT_AT fails as a full or broken disk would make it
// fail. At exit the calls counted are written, one name a line, to
// VL_FAULT_LOG (added to it: every process of a run that loads the
// injector adds its own). With VL_FAULT_SHORT=1 no call fails, but every write takes
// at most 7 bytes, as a write may. With VL_FAULT_RMDIR=1 every removal of a
// folder fails (EBUSY), uncounted.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" {

#define MAX_FDS 4096
#define MAX_CALLS 8192

static char tracked[MAX_FDS];
static const char *calls[MAX_CALLS];
static long counted;

static const char *match() { return getenv("VL_FAULT_MATCH"); }

static int matches(const char *path)
{
    const char *m = match();
    return m && *m && path && strstr(path, m) != NULL;
}

static int is_tracked(int fd) { return fd >= 0 && fd < MAX_FDS && tracked[fd]; }

/* Counts a call; true when it is the one to fail. */
static int fails(const char *call)
{
    if (counted < MAX_CALLS)
        calls[counted] = call;
    ++counted;
    const char *at = getenv("VL_FAULT_AT");
    return at && atol(at) == counted;
}

static int shortened()
{
    const char *value = getenv("VL_FAULT_SHORT");
    return value && strcmp(value, "1") == 0;
}

#define REAL(name) (reinterpret_cast<__typeof__(&name)>(dlsym(RTLD_NEXT, #name)))

static int open_common(int dirfd, const char *path, int flags, mode_t mode, int at)
{
    if (matches(path) && fails("open")) {
        errno = (flags & O_CREAT) ? ENOSPC : EIO;
        return -1;
    }
    const int fd = at ? REAL(openat)(dirfd, path, flags, mode) : REAL(open)(path, flags, mode);
    if (fd >= 0 && fd < MAX_FDS)
        // 1 for a file read, 2 for one written: closing the first loses nothing.
        tracked[fd] = char(!matches(path) ? 0 : (flags & O_ACCMODE) == O_RDONLY ? 1 : 2);
    return fd;
}

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return open_common(AT_FDCWD, path, flags, mode, 0);
}

int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return open_common(AT_FDCWD, path, flags, mode, 0);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return open_common(dirfd, path, flags, mode, 1);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (is_tracked(fd)) {
        if (fails("write")) {
            errno = ENOSPC;
            return -1;
        }
        if (shortened() && count > 7)
            count = 7;
    }
    return REAL(write)(fd, buffer, count);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    if (is_tracked(fd) && fails("read")) {
        errno = EIO;
        return -1;
    }
    return REAL(read)(fd, buffer, count);
}

int fsync(int fd)
{
    if (is_tracked(fd) && fails("fsync")) {
        errno = EIO;
        return -1;
    }
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (is_tracked(fd) && fails("fsync")) {
        errno = EIO;
        return -1;
    }
    return REAL(fdatasync)(fd);
}

int close(int fd)
{
    const int was = fd >= 0 && fd < MAX_FDS && tracked[fd] == 2;
    if (fd >= 0 && fd < MAX_FDS)
        tracked[fd] = 0;
    const int closed = REAL(close)(fd);
    if (was && fails("close")) {
        errno = EIO;
        return -1;
    }
    return closed;
}

int rename(const char *from, const char *to)
{
    if ((matches(from) || matches(to)) && fails("rename")) {
        errno = ENOSPC;
        return -1;
    }
    return REAL(rename)(from, to);
}

int rmdir(const char *path)
{
    const char *value = getenv("VL_FAULT_RMDIR");
    if (value && strcmp(value, "1") == 0) {
        errno = EBUSY;
        return -1;
    }
    return REAL(rmdir)(path);
}

__attribute__((destructor)) static void write_log()
{
    const char *log = getenv("VL_FAULT_LOG");
    if (!log)
        return;
    const int fd = REAL(open)(log, O_WRONLY | O_CREAT | O_APPEND, 0600); // each process of a run adds its own
    if (fd < 0)
        return;
    for (long i = 0; i < counted && i < MAX_CALLS; ++i) {
        // A log cut short only makes the test see fewer calls.
        if (REAL(write)(fd, calls[i], strlen(calls[i])) < 0 || REAL(write)(fd, "\n", 1) < 0)
            break;
    }
    REAL(close)(fd);
}

} // extern "C"

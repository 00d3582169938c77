// Preloaded into the programs the start-up benchmark starts: once the
// program's libraries are loaded, just before its main(), writes the
// monotonic clock (nanoseconds, 8 bytes) to the file descriptor named by
// VL_MAIN_STAMP_FD, and leaves nothing behind for the program's own children.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

__attribute__((constructor)) static void StampMain()
{
    const char *fd = std::getenv("VL_MAIN_STAMP_FD");
    if (!fd)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    const int out = std::atoi(fd);
    if (write(out, &ns, sizeof ns) != sizeof ns)
        return;
    close(out);
    unsetenv("VL_MAIN_STAMP_FD");
    unsetenv("LD_PRELOAD");
}

// Preloaded into the program by the tests of what a run maps: at the
// program's end, writes the files mapped into it (one path a line, as
// /proc/self/maps names them) to the file named by VL_MAPS_FILE, and leaves
// nothing behind for the program's own children.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string &MapsFile()
{
    static std::string file;
    return file;
}

__attribute__((constructor)) void TakeMapsFile()
{
    if (const char *file = std::getenv("VL_MAPS_FILE"))
        MapsFile() = file;
    unsetenv("VL_MAPS_FILE");
    unsetenv("LD_PRELOAD");
}

__attribute__((destructor)) void WriteMaps()
{
    if (MapsFile().empty())
        return;
    FILE *maps = std::fopen("/proc/self/maps", "r");
    FILE *out = std::fopen(MapsFile().c_str(), "w");
    if (maps && out) {
        char line[4096];
        while (std::fgets(line, sizeof line, maps)) {
            // address perms offset device inode path
            const char *path = std::strchr(line, '/');
            if (path)
                std::fputs(path, out);
        }
    }
    if (maps)
        std::fclose(maps);
    if (out)
        std::fclose(out);
}

} // namespace

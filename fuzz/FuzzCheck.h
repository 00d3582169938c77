#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include <sys/statvfs.h>

// What the fuzz targets share: a property that does not hold prints what was
// seen and aborts, which libFuzzer reports as a finding and saves the input.

[[noreturn]] inline void PropertyFailed(const std::string &what)
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Text for a message: control characters and bytes over 126 as \xNN.
inline std::string Shown(std::string_view text)
{
    std::string shown;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            shown += hex;
        }
    }
    return shown;
}

inline void Check(bool holds, const std::string &what)
{
    if (!holds)
        PropertyFailed(what);
}

// Whether the file system holding `path` is full: less than a megabyte or no
// file left for an unprivileged writer. A write that fails there is the
// environment's failure, not the code's, and makes no finding.
inline bool FileSystemFull(const std::string &path)
{
    struct statvfs status {};
    if (::statvfs(path.c_str(), &status) != 0)
        return false;
    return uint64_t(status.f_bavail) * status.f_frsize < (uint64_t(1) << 20) || status.f_favail == 0;
}

// A write a target made failed: no finding when the disk under `folder` is
// full or the error says so (the caller then skips the input), a property
// failure otherwise. Returns whether to skip.
inline bool SkipForFullDisk(const std::string &folder, const std::string &what, int error = 0)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG || FileSystemFull(folder)) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "skipped: %s failed on a full disk (%s), no finding\n", what.c_str(), folder.c_str());
        told = true;
        return true;
    }
    PropertyFailed(what + " failed");
}

// Properties the current code does not meet yet, each waiting for its fix.
// While its flag is false a violation is printed (once per kind) but is not
// fatal, so the short runs of the test command stay green; VL_FUZZ_STRICT=1
// in the environment makes every one fatal, for hunting them. Set a flag to
// true once its fix is in.
namespace Pending {
// Picture readers: a BMP cut short, with broken run-length data or a pixel
// offset past its end, a JPEG on which libjpeg warned of corrupt data, and
// any picture over 16384 pixels a side or 256 MiB decoded are refused.
inline constexpr bool StrictPictureReaders = true;
} // namespace Pending

inline bool StrictFromEnvironment()
{
    static const bool strict = [] {
        const char *value = std::getenv("VL_FUZZ_STRICT");
        return value && std::string(value) == "1";
    }();
    return strict;
}

// A property that waits for a fix: fatal once the fix is in (or when strict).
inline void CheckPending(bool fixed, bool holds, const std::string &kind, const std::string &what)
{
    if (holds)
        return;
    if (fixed || StrictFromEnvironment())
        PropertyFailed(kind + ": " + what);
    static std::set<std::string> reported;
    if (reported.insert(kind).second)
        std::fprintf(stderr, "pending (not fatal until fixed): %s: %s\n", kind.c_str(), what.c_str());
}

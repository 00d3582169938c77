// Pictures whose headers claim more than the limit are refused before any
// allocation: checked in a child process whose address space is capped, so
// a reader that allocated the claimed picture would fail there.
#include "tests/tools/PictureBytes.h"
#include "tools/BitmapDecoder.h"
#include "tools/IconDecoder.h"
#include "tools/JpegDecoder.h"
#include "tools/PictureLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr size_t Headroom = size_t(256) << 20;

// Caps this process's address space at what it uses now and 256 MiB more,
// and checks that the cap bites: 17 GB can no longer be mapped.
bool CapAddressSpace()
{
    size_t pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages == 0)
        return false;
    const rlimit limit{pages * size_t(sysconf(_SC_PAGESIZE)) + Headroom, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    const size_t huge = size_t(65500) * 65500 * 4;
    void *mapped = mmap(nullptr, huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped != MAP_FAILED) {
        munmap(mapped, huge);
        return false;
    }
    return true;
}

struct Claim {
    const char *name;
    std::function<QString()> message;
};

// Runs in the child: exits 0 when every claim was refused as too big under
// the cap, 2 when the cap could not be set, 1 with the culprit on stderr.
[[noreturn]] void RefuseUnderCap(const std::vector<Claim> &claims)
{
    if (!CapAddressSpace())
        std::_Exit(2);
    const QString tooBig = QStringLiteral("Erreur JPEG #%1").arg(JERR_IMAGE_TOO_BIG);
    for (const Claim &claim : claims) {
        const QString message = claim.message();
        if (message != tooBig) {
            std::fprintf(stderr, "%s: %s\n", claim.name, qPrintable(message));
            std::_Exit(1);
        }
    }
    std::_Exit(0);
}

TEST(PictureLimit, HugeClaimsAreRefusedWithoutTheirAllocation)
{
    // The file of the report: 632 bytes, claiming 65500 x 65500.
    const QByteArray jpeg = JpegClaiming(65500, 65500, 632);
    ASSERT_EQ(jpeg.size(), 632);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpegFile = dir.filePath("huge.jpg");
    QFile file(jpegFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();

    QByteArray bmp = Bmp({.width = 65500, .height = 65500});
    bmp.append(QByteArray(4096, '\x7F'));
    QByteArray ico = Encoded(QImage(16, 16, QImage::Format_ARGB32), "ICO");
    const int image = 22;
    Patch32(ico, image + 4, 65500);
    Patch32(ico, image + 8, 2 * 65500);

    const std::vector<Claim> claims{
        {"JPEG", [&] { return MessageOf(DecodeJpeg, jpeg); }},
        {"JPEG file", [&] { return MessageOf([](const QString &name) { return LoadPicture(name); }, jpegFile); }},
        {"bitmap", [&] { return MessageOf(DecodeBitmap, bmp); }},
        {"icon", [&] { return MessageOf(DecodeIcon, ico); }},
    };
    EXPECT_EXIT(RefuseUnderCap(claims), testing::ExitedWithCode(0), "");
}

} // namespace

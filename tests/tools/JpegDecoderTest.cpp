// The JPEG reader: a picture libjpeg would have to make pixels up for is
// refused with the number of libjpeg's warning.
#include "tests/tools/PictureBytes.h"
#include "tools/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// A 64 x 16 grey JPEG with a restart marker after every 8 x 8 block,
// written by libjpeg itself (Qt's writer sets no restart interval).
QByteArray WithRestartMarkers()
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 64;
    info.image_height = 16;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.restart_interval = 1;
    jpeg_start_compress(&info, TRUE);
    unsigned char row[64];
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 64; ++x)
            row[x] = static_cast<unsigned char>((x * 37 + int(info.next_scanline) * 11) & 0xFF);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), int(size));
    std::free(out);
    return bytes;
}

QString Error(int code)
{
    return QStringLiteral("Erreur JPEG #%1").arg(code);
}

TEST(JpegDecoder, RefusesEveryCorruptDataWarning)
{
    const QByteArray whole = BusyJpeg();
    const int frame = MarkerAt(whole, 0xC0);
    const QByteArray restarts = WithRestartMarkers();
    QByteArray wrongRestart = restarts;
    const int third = MarkerAt(restarts, 0xD2);
    ASSERT_GT(third, 0);
    wrongRestart[third + 1] = char(0xD5);
    const struct {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"the whole file, as a check of the others", whole, "(loaded)"},
        {"cut inside the scan, ending in an end marker", CutInScanWithEndMarker(whole), Error(JWRN_HIT_MARKER)},
        {"cut inside the scan", whole.left(whole.size() / 2 + frame / 2), Error(JWRN_JPEG_EOF)},
        {"the end marker missing", whole.left(whole.size() - 2), Error(JWRN_JPEG_EOF)},
        {"restart markers in order", restarts, "(loaded)"},
        {"a restart marker out of order", wrongRestart, Error(JWRN_MUST_RESYNC)},
        {"stray bytes between two segments", whole.left(frame) + "\x12\x34" + whole.mid(frame),
         Error(JWRN_EXTRANEOUS_DATA)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(DecodeJpeg, c.file), c.message) << c.name;
}

TEST(JpegDecoder, RefusesClaimsOverTheLimitAsTooBig)
{
    const struct {
        int width, height;
        QString message;
    } cases[] = {
        {65500, 65500, Error(JERR_IMAGE_TOO_BIG)},
        {20000, 20000, Error(JERR_IMAGE_TOO_BIG)},
        {16385, 8, Error(JERR_IMAGE_TOO_BIG)},
        {8, 16385, Error(JERR_IMAGE_TOO_BIG)},
        {16384, 4097, Error(JERR_IMAGE_TOO_BIG)},
        {64, 64, Error(JWRN_HIT_MARKER)}, // within the limit: decoded, and its scan runs out
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(DecodeJpeg, JpegClaiming(c.width, c.height)), c.message) << c.width << " x " << c.height;
}

} // namespace

// The JPEG reader: a picture libjpeg would have to make pixels up for is
// refused with the number of libjpeg's warning.
#include "tests/tools/PictureBytes.h"
#include "tools/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

QString Error(int code)
{
    return QStringLiteral("Erreur JPEG #%1").arg(code);
}

TEST(JpegDecoder, RefusesEveryCorruptDataWarning)
{
    const QByteArray whole = BusyJpeg();
    const int frame = MarkerAt(whole, 0xC0);
    const struct {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"the whole file, as a check of the others", whole, "(loaded)"},
        {"cut inside the scan, ending in an end marker", CutInScanWithEndMarker(whole), Error(JWRN_HIT_MARKER)},
        {"cut inside the scan", whole.left(whole.size() / 2 + frame / 2), Error(JWRN_JPEG_EOF)},
        {"the end marker missing", whole.left(whole.size() - 2), Error(JWRN_JPEG_EOF)},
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

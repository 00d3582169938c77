// The JPEG reader: a picture libjpeg would have to make pixels up for is
// refused with the number of libjpeg's warning; other warnings pass.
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

// The warnings libjpeg gives when it decodes the file with its defaults, so
// a case is known to raise the warning it is about.
QList<int> WarningsOf(const QByteArray &file)
{
    struct Collect {
        jpeg_error_mgr manager;
        QList<int> *warnings;
    };
    QList<int> warnings;
    jpeg_decompress_struct info;
    Collect errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.warnings = &warnings;
    errors.manager.emit_message = [](j_common_ptr common, int level) {
        auto *collect = reinterpret_cast<Collect *>(common->err);
        if (level < 0)
            collect->warnings->append(collect->manager.msg_code);
    };
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    QByteArray row(int(info.output_width * info.output_components), '\0');
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE *>(row.data())};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return warnings;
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

// Warnings that change no pixel: the picture loads as if they were not there.
TEST(JpegDecoder, LoadsDespiteHarmlessWarnings)
{
    const QByteArray whole = BusyJpeg();
    ASSERT_EQ(MarkerAt(whole, 0xE0), 2);
    const int app0End = 4 + (uchar(whole[4]) << 8 | uchar(whole[5]));
    ASSERT_EQ(whole.mid(6, 5), QByteArray("JFIF\0", 5));
    QByteArray jfifRevision2 = whole;
    jfifRevision2[11] = char(2);
    // Without the JFIF segment an Adobe one decides the colours; transform 7
    // is unknown, and libjpeg takes YCbCr, as the JFIF segment said.
    QByteArray adobe("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x07", 16);
    const QByteArray unknownTransform = whole.left(2) + adobe + whole.mid(app0End);
    const QImage expected = DecodeJpeg(whole);
    const struct {
        const char *name;
        QByteArray file;
        int warning;
    } cases[] = {
        {"an unknown JFIF revision", jfifRevision2, JWRN_JFIF_MAJOR},
        {"an unknown Adobe colour transform", unknownTransform, JWRN_ADOBE_XFORM},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WarningsOf(c.file), QList<int>{c.warning}) << c.name;
        QImage picture;
        EXPECT_NO_THROW(picture = DecodeJpeg(c.file)) << c.name;
        EXPECT_EQ(picture, expected) << c.name;
    }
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

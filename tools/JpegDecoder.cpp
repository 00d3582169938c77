#include "tools/JpegDecoder.h"

#include "tools/PictureLimit.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the message numbers.
#include <jerror.h>

namespace {

// libjpeg reports an error by calling error_exit, which must not return:
// ours jumps back to the decoder, which then raises.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool headerRead;
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

// True for the warnings after which libjpeg goes on with pixels it made up
// or with data it dropped: its "Corrupt JPEG data" ones (a marker inside the
// scan, lost restart markers, a bad code, stray bytes before a marker) and a
// file that ends before its picture does. The others change no pixel (an
// unknown JFIF revision, an unknown Adobe colour transform, odd scan numbers
// of a sequential file...) and pass, as does a bad ICC marker, which only the
// profile reader (not used here) reports.
bool MadeUpData(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

// Those warnings are fatal. The end of a file cut within its header passes,
// since libjpeg then goes on to the error that names what is missing. Trace
// messages (levels 1 and up) pass silently.
void OnMessage(j_common_ptr info, int level)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    if (level >= 0)
        return;
    const int code = errors->manager.msg_code;
    if (!MadeUpData(code) || (code == JWRN_JPEG_EOF && !errors->headerRead))
        return;
    JumpOut(info);
}

// The decoding proper, 0 or libjpeg's message number. No object with a
// destructor lives in this frame, so the jump skips nothing; the picture is
// the caller's.
int DecodeInto(const QByteArray &bytes, QImage *picture)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    errors.manager.emit_message = OnMessage;
    errors.headerRead = false;
    if (setjmp(errors.jump)) {
        const int code = errors.manager.msg_code;
        jpeg_destroy_decompress(&info);
        return code;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    errors.headerRead = true;
    // Before libjpeg allocates anything for the picture itself.
    if (!WithinPictureLimit(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return JERR_IMAGE_TOO_BIG;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    *picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (picture->isNull()) {
        jpeg_destroy_decompress(&info);
        return JERR_OUT_OF_MEMORY;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        auto *out = reinterpret_cast<QRgb *>(picture->scanLine(y));
        const JSAMPLE *in = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

} // namespace

QImage DecodeJpeg(const QByteArray &bytes)
{
    QImage picture;
    if (const int code = DecodeInto(bytes, &picture); code != 0)
        throw JpegError(code);
    return picture;
}

std::optional<QSize> JpegSize(QIODevice &file)
{
    const auto byte = [&file]() -> int {
        char c;
        return file.getChar(&c) ? int(uchar(c)) : -1;
    };
    const auto number = [&byte] {
        const int high = byte(), low = byte();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    };
    if (byte() != 0xFF || byte() != 0xD8)
        return std::nullopt;
    while (true) {
        int marker = byte();
        if (marker != 0xFF)
            return std::nullopt;
        while (marker == 0xFF)
            marker = byte();
        if (marker < 0 || marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // no frame header before the scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        const int length = number();
        if (length < 2)
            return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            byte(); // sample precision
            const int height = number(), width = number();
            if (height < 0 || width < 0)
                return std::nullopt;
            return QSize(width, height);
        }
        if (!file.seek(file.pos() + length - 2))
            return std::nullopt;
    }
}

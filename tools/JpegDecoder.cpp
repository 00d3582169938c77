#include "tools/JpegDecoder.h"

#include "platform/EditorError.h"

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

// Warnings pass silently, except the end of the data after the header: the
// file was cut, and libjpeg would make up the rows that are missing. (Within
// the header, libjpeg goes on to the error that names what is missing.)
void OnMessage(j_common_ptr info, int level)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF && errors->headerRead)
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
        throw EditorError(QStringLiteral("Erreur JPEG #%1").arg(code));
    return picture;
}

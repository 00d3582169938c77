// The JPEG reader of the picture loader against a plain libjpeg decode that
// counts libjpeg's corrupt-data warnings (those whose text begins "Corrupt
// JPEG data", and "Premature end of JPEG file"): each one means libjpeg made
// up or dropped data. Other warnings (an unknown JFIF revision, say) leave
// the pixels alone.
// - a picture that loads is one libjpeg decodes without an error or such a
//   warning, and it has exactly the pixels of that decode;
// - one that libjpeg decodes cleanly loads;
// - a header over the size limit is refused before the picture is decoded,
//   with libjpeg's "image too big" error, "Erreur JPEG #41";
// - a refusal gives "Erreur JPEG #<n>".
#include "PictureSupport.h"

#include <csetjmp>
#include <cstdio>
#include <string_view>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the message numbers.
#include <jerror.h>

namespace {

struct PlainDecode {
    enum Kind { Pixels, Warned, Failed, TooBig } kind = Failed;
    QImage picture;
    int64_t width = 0, height = 0;
    int message = 0; // libjpeg's number of the error or first warning
};

struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
    int firstWarning;
};

[[noreturn]] void Fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}

void Message(j_common_ptr info, int level)
{
    auto *errors = reinterpret_cast<Errors *>(info->err);
    if (level >= 0)
        return;
    const int code = errors->manager.msg_code;
    const char *text = code >= 0 && code <= errors->manager.last_jpeg_message ? errors->manager.jpeg_message_table[code] : "";
    const bool corrupt = code == JWRN_JPEG_EOF || std::string_view(text ? text : "").starts_with("Corrupt JPEG data");
    if (corrupt && errors->warnings++ == 0)
        errors->firstWarning = code;
}

// Every object here is plain, so the jump out of libjpeg skips no destructor.
void Decode(const uint8_t *data, std::size_t size, PlainDecode *out)
{
    jpeg_decompress_struct info;
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Fail;
    errors.manager.emit_message = Message;
    errors.warnings = 0;
    errors.firstWarning = 0;
    if (setjmp(errors.jump)) {
        out->kind = PlainDecode::Failed;
        out->message = errors.manager.msg_code;
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    out->width = info.image_width;
    out->height = info.image_height;
    if (!WithinPictureLimit(out->width, out->height)) {
        out->kind = PlainDecode::TooBig;
        out->message = errors.firstWarning;
        jpeg_destroy_decompress(&info);
        return;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out->picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        for (JDIMENSION x = 0; x < info.output_width; ++x)
            out->picture.setPixel(int(x), y, qRgb(row[0][3 * x], row[0][3 * x + 1], row[0][3 * x + 2]));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out->kind = errors.warnings ? PlainDecode::Warned : PlainDecode::Pixels;
    out->message = errors.firstWarning;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    PlainDecode expected;
    Decode(data, size, &expected);
    if (expected.kind == PlainDecode::TooBig && !(Pending::StrictPictureReaders || StrictFromEnvironment())) {
        CheckPending(false, false, "JPEG over the size limit would be decoded",
                     "header claims " + Size(expected.width, expected.height));
        return 0;
    }

    const LoadResult loaded = LoadAsFile("jpg", data, size);
    if (!loaded.picture) {
        Check(loaded.message.startsWith(QStringLiteral("Erreur JPEG #")),
              "refused with \"" + loaded.message.toStdString() + "\"");
        Check(expected.kind != PlainDecode::Pixels,
              "a JPEG libjpeg decodes cleanly was refused: " + loaded.message.toStdString());
        // A corrupt-data warning within the header may come first.
        Check(expected.kind != PlainDecode::TooBig || loaded.message == TooBigMessage
                  || (expected.message != 0 && loaded.message == QStringLiteral("Erreur JPEG #%1").arg(expected.message)),
              "a header claiming " + Size(expected.width, expected.height) + " was refused with "
                  + loaded.message.toStdString());
        return 0;
    }
    const QImage &picture = *loaded.picture;
    switch (expected.kind) {
    case PlainDecode::Failed:
        PropertyFailed("loaded a JPEG on which libjpeg fails with message " + std::to_string(expected.message));
    case PlainDecode::TooBig:
        PropertyFailed("loaded a JPEG over the size limit: " + Size(expected.width, expected.height));
    case PlainDecode::Warned:
        CheckPending(Pending::StrictPictureReaders, false, "JPEG with made-up data loads",
                     "libjpeg warned with message " + std::to_string(expected.message) + ", loaded as "
                         + Size(picture.width(), picture.height()));
        [[fallthrough]];
    case PlainDecode::Pixels:
        Check(picture == expected.picture, "the loaded pixels differ from libjpeg's decode ("
                                               + Size(picture.width(), picture.height()) + ")");
        break;
    }
    return 0;
}

// The BMP reader of the picture loader against a plain decoder of the
// uncompressed and run-length forms:
// - a bitmap held whole by its file, every pixel set, loads with exactly its
//   pixels;
// - a bitmap whose header, palette or pixels are not all in the file, or
//   whose run-length data runs past its rows or its end, is refused with
//   "Image bitmap incorrecte";
// - a plain bitmap whose header claims more than the size limit is refused
//   with libjpeg's "image too big" error, "Erreur JPEG #41", and that error
//   is given only for a header claiming more;
// - whatever loads keeps to the size limit, and any other refusal gives
//   "Image bitmap incorrecte".
#include "BmpReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const BmpReading expected = ReadPlainBmp(data, size);
    const LoadResult loaded = LoadAsFile("bmp", data, size);
    if (!loaded.picture) {
        int64_t width = 0, height = 0;
        if (loaded.message == TooBigMessage)
            Check(BmpClaim(data, size, &width, &height) && !WithinPictureLimit(width, height),
                  "refused as too big, the header claims " + Size(width, height));
        else
            Check(loaded.message == QStringLiteral("Image bitmap incorrecte"),
                  "refused with \"" + loaded.message.toStdString() + "\"");
        Check(expected.kind != BmpReading::TooBig || loaded.message == TooBigMessage,
              "a header claiming " + Size(expected.width, expected.height) + " was refused with \""
                  + loaded.message.toStdString() + "\"");
        Check(expected.kind != BmpReading::Pixels,
              "a plain bitmap of " + Size(expected.width, expected.height) + " was refused");
        return 0;
    }
    const QImage &picture = *loaded.picture;
    CheckPending(Pending::StrictPictureReaders, WithinPictureLimit(picture.width(), picture.height()),
                 "BMP over the size limit loads", Size(picture.width(), picture.height()));
    switch (expected.kind) {
    case BmpReading::Pixels:
        Check(picture.size() == expected.picture.size(),
              "loaded as " + Size(picture.width(), picture.height()) + ", the file holds "
                  + Size(expected.width, expected.height));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                Check(picture.pixel(x, y) == expected.picture.pixel(x, y),
                      "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the file");
        break;
    case BmpReading::Broken:
        CheckPending(Pending::StrictPictureReaders, false, "BMP cut short loads",
                     expected.why + ", loaded as " + Size(picture.width(), picture.height()));
        break;
    case BmpReading::TooBig:
        PropertyFailed("a header claiming " + Size(expected.width, expected.height) + " loaded");
    case BmpReading::Other:
        break;
    }
    return 0;
}

// The icon reader of the picture loader. The loader takes the first image of
// the icon's directory; the property is checked against what the file says
// of that image (a plain decoder of icons is not written here):
// - a loaded icon has the size the directory gives the first image (a width
//   or height of 0 there: the bitmap header's width or half its height), at
//   most 256 a side; for a PNG image, the size of its PNG header;
// - a loaded icon whose bitmap image (palette, colour bits and mask) is not
//   all in the file is a finding, as is one over the size limit;
// - an icon with an image header claiming more than the size limit (a PNG
//   header, or a bitmap header that is otherwise sound) does not load, and
//   libjpeg's "image too big" error, "Erreur JPEG #41", is given only when
//   some image of the directory claims more;
// - any other refusal gives "Image icône incorrecte".
#include "PictureSupport.h"

namespace {

struct IconImage {
    bool known = false;   // the first image's header could be read
    bool png = false;
    int64_t width = 0, height = 0;
    bool whole = true;    // all its data lies in the file (bitmap images)
    std::string why;
};

IconImage FirstImage(const uint8_t *data, std::size_t size)
{
    IconImage image;
    if (size < 6 + 16 || Le16(data) != 0 || Le16(data + 4) == 0)
        return image;
    const uint32_t entryWidth = data[6];
    const uint32_t entryHeight = data[6 + 1];
    const uint32_t offset = Le32(data + 6 + 12);
    if (uint64_t(offset) + 40 > size)
        return image;
    const uint8_t *p = data + offset;
    static const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(PngSignature, PngSignature + 8, p)) {
        if (p[12] != 'I' || p[13] != 'H' || p[14] != 'D' || p[15] != 'R')
            return image;
        image.known = image.png = true;
        image.width = (int64_t(p[16]) << 24) | (p[17] << 16) | (p[18] << 8) | p[19];
        image.height = (int64_t(p[20]) << 24) | (p[21] << 16) | (p[22] << 8) | p[23];
        return image;
    }
    if (Le32(p) != 40)
        return image;
    const int64_t width = int32_t(Le32(p + 4));
    const int64_t height = int32_t(Le32(p + 8));
    const uint32_t bits = Le16(p + 14);
    const uint32_t compression = Le32(p + 16);
    const uint32_t coloursUsed = Le32(p + 32);
    if (width <= 0 || height <= 0 || height % 2 || compression != 0
        || !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) || (bits <= 8 && coloursUsed > (1u << bits)))
        return image;
    image.known = true;
    image.width = entryWidth ? entryWidth : width;
    image.height = entryHeight ? entryHeight : height / 2;
    if (image.width > 256 || image.height > 256) {
        image.known = false;
        return image;
    }
    const uint64_t palette = bits <= 8 ? 4 * uint64_t(coloursUsed ? coloursUsed : 1u << bits) : 0;
    // The rows are as wide as the directory says.
    const uint64_t colourBits = (uint64_t(image.width) * bits + 31) / 32 * 4 * uint64_t(image.height);
    const uint64_t mask = (uint64_t(image.width) + 31) / 32 * 4 * uint64_t(image.height);
    image.whole = uint64_t(offset) + 40 + palette + colourBits + mask <= size;
    if (!image.whole)
        image.why = "palette, colour bits or mask past the end of the file";
    return image;
}

// Whether an image the directory lists, inside the file, has a header that
// claims more than the size limit: a PNG header, or a bitmap header of one
// plane, no compression, a known depth and a size of at least 1 x 1.
bool SomeImageClaimsTooMuch(const uint8_t *data, std::size_t size)
{
    if (size < 6)
        return false;
    const uint32_t count = Le16(data + 4);
    for (uint32_t i = 0; i < count && 6 + 16 * uint64_t(i + 1) <= size; ++i) {
        const uint8_t *entry = data + 6 + 16 * i;
        const uint64_t length = Le32(entry + 8), offset = Le32(entry + 12);
        if (offset + length > size)
            continue;
        const uint8_t *p = data + offset;
        static const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        int64_t width = 0, height = 0;
        if (length >= 24 && std::equal(PngSignature, PngSignature + 8, p)) {
            width = (int64_t(p[16]) << 24) | (p[17] << 16) | (p[18] << 8) | p[19];
            height = (int64_t(p[20]) << 24) | (p[21] << 16) | (p[22] << 8) | p[23];
        } else if (length >= 40 && Le32(p) == 40) {
            const uint32_t bits = Le16(p + 14);
            if (Le16(p + 12) > 1 || Le32(p + 16) != 0
                || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
                continue;
            width = int32_t(Le32(p + 4));
            height = int32_t(Le32(p + 8)) / 2;
        }
        if (width >= 1 && height >= 1 && !WithinPictureLimit(width, height))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const IconImage expected = FirstImage(data, size);
    const LoadResult loaded = LoadAsFile("ico", data, size);
    const bool tooMuch = SomeImageClaimsTooMuch(data, size);
    if (!loaded.picture) {
        if (loaded.message == TooBigMessage)
            Check(tooMuch, "refused as too big, though no image header claims more than the limit");
        else
            Check(loaded.message == QStringLiteral("Image icône incorrecte"),
                  "refused with \"" + loaded.message.toStdString() + "\"");
        return 0;
    }
    Check(!tooMuch, "an icon loaded, though one of its images claims more than the size limit");
    const QImage &picture = *loaded.picture;
    CheckPending(Pending::StrictPictureReaders, WithinPictureLimit(picture.width(), picture.height()),
                 "icon over the size limit loads", Size(picture.width(), picture.height()));
    if (!expected.known)
        return 0;
    Check(picture.width() == expected.width && picture.height() == expected.height,
          "loaded as " + Size(picture.width(), picture.height()) + ", the first image is "
              + Size(expected.width, expected.height));
    CheckPending(Pending::StrictPictureReaders, expected.whole, "icon cut short loads",
                 expected.why + ", loaded as " + Size(picture.width(), picture.height()));
    return 0;
}

#pragma once

// A plain decoder of the uncompressed Windows bitmaps (40-byte info header,
// 1, 4, 8, 24 or 32 bits a pixel, no compression), written from the format
// alone, to tell what a file holds.

#include "PictureSupport.h"

#include <QImage>

#include <cstdint>
#include <string>

struct BmpReading {
    enum Kind {
        Pixels, // a plain picture, all of it in the file: `picture`
        Broken, // a plain picture whose header or pixels are not all in the file
        Other,  // a form this decoder does not read (compressed, other headers)
    } kind;
    QImage picture;
    std::string why;
    int64_t width = 0, height = 0; // as the header claims, when it could be read
};

inline BmpReading ReadPlainBmp(const uint8_t *data, std::size_t size)
{
    if (size < 14 + 4 || data[0] != 'B' || data[1] != 'M')
        return {BmpReading::Other, {}, "no bitmap file header"};
    const uint32_t pixelOffset = Le32(data + 10);
    const uint32_t headerSize = Le32(data + 14);
    if (headerSize != 40)
        return {BmpReading::Other, {}, "info header of " + std::to_string(headerSize) + " bytes"};
    if (size < 14 + 40)
        return {BmpReading::Broken, {}, "info header cut"};
    const int64_t width = int32_t(Le32(data + 18));
    const int64_t signedHeight = int32_t(Le32(data + 22));
    const uint32_t planes = Le16(data + 26);
    const uint32_t bits = Le16(data + 28);
    const uint32_t compression = Le32(data + 30);
    const uint32_t coloursUsed = Le32(data + 46);
    const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    BmpReading r{BmpReading::Other, {}, {}, width, height};
    if (planes != 1 || compression != 0 || !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)
        || width <= 0 || height <= 0 || signedHeight == INT32_MIN) {
        r.why = "not a plain form";
        return r;
    }
    const uint32_t paletteSize = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : 0;
    if (paletteSize > (1u << (bits <= 8 ? bits : 0)) && bits <= 8) {
        r.why = "more colours than the bits can index";
        return r;
    }
    const uint64_t paletteEnd = 14 + 40 + uint64_t(paletteSize) * 4;
    if (pixelOffset < paletteEnd) {
        r.why = "pixels overlap the header";
        return r;
    }
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (paletteEnd > size || uint64_t(pixelOffset) + rowBytes * uint64_t(height) > size) {
        r.kind = BmpReading::Broken;
        r.why = "palette or pixels past the end of the file";
        return r;
    }
    if (!WithinPictureLimit(width, height)) {
        r.why = "over the size limit";
        return r;
    }

    QImage picture(int(width), int(height), QImage::Format_RGB32);
    const uint8_t *palette = data + 14 + 40;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t *in = data + pixelOffset + rowBytes * uint64_t(row);
        const int y = int(signedHeight < 0 ? row : height - 1 - row);
        for (int64_t x = 0; x < width; ++x) {
            QRgb colour;
            if (bits <= 8) {
                const uint64_t bit = uint64_t(x) * bits;
                const uint32_t index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= paletteSize) {
                    r.why = "an index past the palette";
                    return r;
                }
                const uint8_t *entry = palette + 4 * index;
                colour = qRgb(entry[2], entry[1], entry[0]);
            } else {
                const uint8_t *p = in + uint64_t(x) * (bits / 8);
                colour = qRgb(p[2], p[1], p[0]);
            }
            picture.setPixel(int(x), y, colour);
        }
    }
    r.kind = BmpReading::Pixels;
    r.picture = picture;
    return r;
}

#pragma once

// A plain decoder of the Windows bitmaps with a 40-byte info header: the
// uncompressed forms of 1, 4, 8, 24 or 32 bits a pixel and the run-length
// forms of 4 and 8 bits, written from the format alone, to tell what a file
// holds.

#include "PictureSupport.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

struct BmpReading {
    enum Kind {
        Pixels, // a plain picture, all of it in the file: `picture`
        Broken, // a plain picture whose header or pixels are not all in the file
        Other,  // a form this decoder does not read (other headers and
                // compressions, run-length data that leaves pixels unset)
        TooBig, // a plain form whose header claims more than the size limit
    } kind;
    QImage picture;
    std::string why;
    int64_t width = 0, height = 0; // as the header claims, when it could be read
};

// The run-length data from `offset`: every pixel set by runs up to the
// end-of-picture mark (or up to the end of the data, once every row is done)
// is Pixels; a run past its row or the last row, or data
// that ends before the mark, is Broken; a jump (delta) or a row ended early,
// which leave pixels unset, is Other.
inline BmpReading ReadRunLength(const uint8_t *data, std::size_t size, uint32_t offset, uint32_t bits,
                                uint32_t paletteSize, BmpReading r)
{
    const int64_t width = r.width, height = r.height;
    std::vector<int> index(std::size_t(width * height), -1); // row 0 is the bottom row
    int64_t x = 0, y = 0;
    std::size_t p = offset;
    auto broken = [&](const char *why) {
        r.kind = BmpReading::Broken;
        r.why = why;
        return r;
    };
    auto put = [&](uint32_t value) { index[std::size_t(y * width + x++)] = int(value); };
    for (;;) {
        // Data that stops once every row is done holds the whole picture.
        if (p + 2 > size && (y >= height || (y == height - 1 && x == width)))
            break;
        if (p + 2 > size)
            return broken("run-length data ends before its end mark");
        const uint32_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            if (y >= height || x + count > width)
                return broken("a run past its row or the last row");
            for (uint32_t i = 0; i < count; ++i)
                put(bits == 8 ? value : (i % 2 ? value & 15 : value >> 4));
        } else if (value == 0) {
            if (x < width && y < height) {
                r.kind = BmpReading::Other;
                r.why = "a row ended early";
                return r;
            }
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            r.kind = BmpReading::Other;
            r.why = "a jump";
            return r;
        } else {
            const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (p + bytes > size)
                return broken("an absolute run past the end of the file");
            if (y >= height || x + value > width)
                return broken("an absolute run past its row or the last row");
            for (uint32_t i = 0; i < value; ++i)
                put(bits == 8 ? data[p + i] : (i % 2 ? data[p + i / 2] & 15 : data[p + i / 2] >> 4));
            p += bytes + (bytes % 2);
        }
    }
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    const uint8_t *palette = data + 14 + 40;
    for (int64_t row = 0; row < height; ++row)
        for (int64_t column = 0; column < width; ++column) {
            const int i = index[std::size_t(row * width + column)];
            if (i < 0 || uint32_t(i) >= paletteSize) {
                r.kind = BmpReading::Other;
                r.why = i < 0 ? "pixels left unset" : "an index past the palette";
                return r;
            }
            const uint8_t *entry = palette + 4 * i;
            picture.setPixel(int(column), int(height - 1 - row), qRgb(entry[2], entry[1], entry[0]));
        }
    r.kind = BmpReading::Pixels;
    r.picture = picture;
    return r;
}

// The size any bitmap header claims (the 12-byte core header in 16-bit
// numbers, the others in 32-bit ones, a negative height for top-down rows);
// false when the file is too short to say.
inline bool BmpClaim(const uint8_t *data, std::size_t size, int64_t *width, int64_t *height)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    if (Le32(data + 14) == 12) {
        *width = Le16(data + 18);
        *height = Le16(data + 20);
    } else {
        *width = int32_t(Le32(data + 18));
        *height = int32_t(Le32(data + 22));
        *height = *height < 0 ? -*height : *height;
    }
    return true;
}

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
    const bool runLength = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (planes != 1 || !(compression == 0 || runLength)
        || !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) || width <= 0 || height <= 0
        || signedHeight == INT32_MIN || (runLength && signedHeight < 0)) {
        r.why = "not a plain form";
        return r;
    }
    // The size is refused before anything else of the file is looked at.
    if (!WithinPictureLimit(width, height)) {
        r.kind = BmpReading::TooBig;
        r.why = "over the size limit";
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
    if (runLength) {
        if (paletteEnd > size || pixelOffset >= size) {
            r.kind = BmpReading::Broken;
            r.why = "palette or pixel offset past the end of the file";
            return r;
        }
        // A size of the run-length data in the header must lie in the file,
        // and the data ends there.
        const uint32_t dataSize = Le32(data + 34);
        if (dataSize != 0 && uint64_t(pixelOffset) + dataSize > size) {
            r.kind = BmpReading::Broken;
            r.why = "run-length data shorter than its header says";
            return r;
        }
        return ReadRunLength(data, dataSize ? pixelOffset + dataSize : size, pixelOffset, bits, paletteSize, r);
    }
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    // Every row is padded to four bytes, but the padding of the last one
    // holds no pixel: a file may end without it.
    const uint64_t pixelBytes = rowBytes * uint64_t(height - 1) + (uint64_t(width) * bits + 7) / 8;
    if (paletteEnd > size || uint64_t(pixelOffset) + pixelBytes > size) {
        r.kind = BmpReading::Broken;
        r.why = "palette or pixels past the end of the file";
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

#pragma once

// Small picture files built byte by byte, and the grids of letters their
// pixels are compared with.
#include "platform/EditorError.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <initializer_list>
#include <ostream>

// Readable failures: texts and rows of letters as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &rows, std::ostream *out)
{
    *out << '{';
    for (const QString &row : rows)
        *out << ' ' << '"' << row.toStdString() << '"';
    *out << " }";
}

// Little-endian numbers appended to a byte array.
inline void Put16(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}
inline void Put32(QByteArray &bytes, quint32 value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}
inline void Patch32(QByteArray &bytes, int at, quint32 value)
{
    QByteArray four;
    Put32(four, value);
    bytes.replace(at, 4, four);
}
inline void PatchBig16(QByteArray &bytes, int at, quint32 value)
{
    bytes[at] = char(value >> 8 & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

// The colours of the grids, one letter each; a palette lists them in this
// order, so a letter's palette index is its place here.
inline constexpr char GridLetters[] = "KWRGBYCM";
inline QRgb LetterColour(char letter)
{
    switch (letter) {
    case 'K': return qRgb(0, 0, 0);
    case 'W': return qRgb(255, 255, 255);
    case 'R': return qRgb(255, 0, 0);
    case 'G': return qRgb(0, 255, 0);
    case 'B': return qRgb(0, 0, 255);
    case 'Y': return qRgb(255, 255, 0);
    case 'C': return qRgb(0, 255, 255);
    case 'M': return qRgb(255, 0, 255);
    }
    return qRgb(1, 2, 3);
}
inline QList<QRgb> GridPalette(int count = 8)
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette.append(LetterColour(GridLetters[i]));
    return palette;
}

// A picture as rows of letters, top row first; '?' for a colour of no letter.
inline QStringList GridOf(const QImage &picture)
{
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x) {
            const char *letter = GridLetters;
            while (*letter && LetterColour(*letter) != (picture.pixel(x, y) | 0xFF000000u))
                ++letter;
            row += *letter ? QChar(*letter) : QChar('?');
        }
        rows.append(row);
    }
    return rows;
}

// A bitmap file: the 14-byte file header, an info header of the given size
// (12 the core one, else 40 or longer, bit fields in the longer ones), the
// masks after a 40-byte header for bit fields, the palette, the pixels.
struct BmpParts {
    qint32 width = 0, height = 0;
    int bits = 24;
    quint32 compression = 0;
    QList<QRgb> palette = {};
    quint32 coloursUsed = 0;
    QList<quint32> masks = {};
    QByteArray pixels = {};
    int infoSize = 40;
};
inline QByteArray Bmp(const BmpParts &parts)
{
    QByteArray info;
    Put32(info, quint32(parts.infoSize));
    if (parts.infoSize == 12) {
        Put16(info, quint32(parts.width));
        Put16(info, quint32(parts.height));
        Put16(info, 1);
        Put16(info, quint32(parts.bits));
    } else {
        Put32(info, quint32(parts.width));
        Put32(info, quint32(parts.height));
        Put16(info, 1);
        Put16(info, quint32(parts.bits));
        Put32(info, parts.compression);
        Put32(info, quint32(parts.pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, parts.coloursUsed);
        Put32(info, 0);
        // Right after the first 40 bytes: inside a longer header, after a
        // 40-byte one.
        for (quint32 mask : parts.masks)
            Put32(info, mask);
        if (parts.infoSize > 40)
            info.resize(parts.infoSize, '\0');
    }
    for (QRgb colour : parts.palette) {
        info.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour)));
        if (parts.infoSize != 12)
            info.append('\0');
    }
    QByteArray file("BM");
    Put32(file, quint32(14 + info.size() + parts.pixels.size()));
    Put32(file, 0);
    Put32(file, quint32(14 + info.size()));
    return file + info + parts.pixels;
}

inline QByteArray Encoded(const QImage &picture, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

// The message a decoder raises, or "(loaded)".
template <typename Decoder, typename Input>
QString MessageOf(Decoder decode, const Input &input)
{
    try {
        decode(input);
    } catch (const EditorError &error) {
        return error.message();
    }
    return QStringLiteral("(loaded)");
}

// --- JPEG fixtures ------------------------------------------------------

// Where the marker FF <code> first occurs, or -1.
inline int MarkerAt(const QByteArray &jpeg, uchar code, int from = 0)
{
    return int(jpeg.indexOf(QByteArray("\xFF") + char(code), from));
}

// A JPEG of a few flat blocks and some noise, so its scan is long.
inline QByteArray BusyJpeg(int width = 64, int height = 48)
{
    QImage picture(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            picture.setPixel(x, y, x < width / 2 ? qRgb(255, 255, 255) : qRgb(seed >> 24, seed >> 16 & 255, 0));
        }
    return Encoded(picture, "JPEG", 90);
}

// The JPEG cut in the middle of its scan, but ending in an end marker.
inline QByteArray CutInScanWithEndMarker(const QByteArray &jpeg)
{
    const int scan = MarkerAt(jpeg, 0xDA);
    const int data = scan + 2 + (uchar(jpeg[scan + 2]) << 8 | uchar(jpeg[scan + 3]));
    const int end = MarkerAt(jpeg, 0xD9, data);
    return jpeg.left(data + (end - data) / 2) + QByteArray("\xFF\xD9", 2);
}

// A small JPEG whose frame header claims the given size, padded with a
// comment to exactly `bytes` bytes when asked (the file stays tiny; only the
// claim is large).
inline QByteArray JpegClaiming(int width, int height, int bytes = 0)
{
    QImage picture(8, 8, QImage::Format_Grayscale8);
    picture.fill(128);
    QByteArray jpeg = Encoded(picture, "JPEG", 50);
    const int frame = MarkerAt(jpeg, 0xC0);
    PatchBig16(jpeg, frame + 5, quint32(height));
    PatchBig16(jpeg, frame + 7, quint32(width));
    if (bytes > jpeg.size() + 4) {
        QByteArray comment("\xFF\xFE\0\0", 4);
        PatchBig16(comment, 2, quint32(bytes - jpeg.size() - 2));
        comment.append(QByteArray(bytes - jpeg.size() - 4, 'x'));
        jpeg.insert(2, comment);
    }
    return jpeg;
}

#pragma once

// Helpers of the picture tests: the colours of the artwork, the text maps as
// written in assets/, and the pixels of one tile of the sheet.

#include <QFile>
#include <QImage>
#include <QRgb>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

inline constexpr QRgb Black = 0xff000000;
inline constexpr QRgb White = 0xffffffff;
inline constexpr QRgb Red = 0xffff0000;
inline constexpr QRgb Yellow = 0xffffff00;
inline constexpr QRgb Cyan = 0xff00ffff;

// The palette in the order the sheet's format fixes, index 0 to 15, and the
// map character of each entry: written out here rather than taken from the
// code under test.
inline constexpr std::array<QRgb, 16> ExpectedPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
    0xff008080, 0xff808080, 0xffc0c0c0, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
inline constexpr std::string_view MapCharacters = "#MGONPT+:rlybmc.";

inline bool InPalette(QRgb colour)
{
    return std::find(ExpectedPalette.begin(), ExpectedPalette.end(), colour) != ExpectedPalette.end();
}

// The colour a map character stands for: transparent for '-', and an
// impossible colour for anything else.
inline QRgb MapColour(char ch)
{
    if (ch == '-')
        return 0x00000000;
    const auto at = MapCharacters.find(ch);
    return at == std::string_view::npos ? 0x12345678 : ExpectedPalette[at];
}

// The lines of a text map of assets/, or none when it cannot be read.
inline QStringList ReadTextMap(const char *name)
{
    QFile file(QStringLiteral(VL_ASSETS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The 8 x 8 pixels of the tile of `code`, row by row, as opaque RGB.
struct Tile {
    QRgb pixel[8][8];

    int count(QRgb colour) const
    {
        int n = 0;
        for (const auto &row : pixel)
            for (const QRgb p : row)
                n += p == colour;
        return n;
    }
};

inline Tile TileOf(const QImage &sheet, int code)
{
    Tile tile{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.pixel[y][x] = sheet.pixel(8 * (code % 16) + x, 8 * (code / 16) + y) | 0xff000000;
    return tile;
}

// The codes of the empty tiles: a cyan ring around a white inside.
inline const std::vector<int> &EmptySquareCodes()
{
    static const std::vector<int> codes = {0,   5,   61,  62,  63,  73,  74,  114, 115, 116, 117,
                                           118, 119, 123, 124, 137, 139, 155, 160, 161};
    return codes;
}

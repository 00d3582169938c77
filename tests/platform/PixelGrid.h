#pragma once

#include <QImage>
#include <QRect>

#include <ostream>
#include <string>
#include <vector>

// Pictures written as rows of characters, one per pixel, for tests that
// compare pixels: '.' white, '#' black, 'o' red, 'g' green, 'b' blue,
// 'y' yellow, 'm' magenta, 'c' cyan; any other colour shows as '?'.
namespace PixelGrid {

using Grid = std::vector<std::string>;

struct Entry {
    char symbol;
    QRgb colour;
};

inline constexpr Entry Palette[] = {
    {'.', 0xffffffff}, {'#', 0xff000000}, {'o', 0xffff0000}, {'g', 0xff008000},
    {'b', 0xff0000ff}, {'y', 0xffffff00}, {'m', 0xffff00ff}, {'c', 0xff00ffff},
};

inline char SymbolOf(QRgb colour)
{
    for (const Entry &e : Palette)
        if (e.colour == (colour | 0xff000000u))
            return e.symbol;
    return '?';
}

inline QRgb ColourOf(char symbol)
{
    for (const Entry &e : Palette)
        if (e.symbol == symbol)
            return e.colour;
    return 0xff808080;
}

// The pixels of the rectangle (x, y, width, height) of the picture.
inline Grid Read(const QImage &image, int x, int y, int width, int height)
{
    Grid grid;
    for (int row = y; row < y + height; ++row) {
        std::string line;
        for (int col = x; col < x + width; ++col)
            line += SymbolOf(image.pixel(col, row));
        grid.push_back(line);
    }
    return grid;
}

inline Grid Read(const QImage &image)
{
    return Read(image, 0, 0, image.width(), image.height());
}

inline QImage Make(const Grid &grid, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(int(grid.empty() ? 0 : grid[0].size()), int(grid.size()), format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ColourOf(grid[y][x]));
    return image;
}

inline QImage Blank(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(0xffffffff);
    return image;
}

} // namespace PixelGrid

// Readable rectangles in test failures.
inline void PrintTo(const QRect &r, std::ostream *out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

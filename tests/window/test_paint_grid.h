#pragma once

// Pixel expectations as small character grids: one string per pixel row,
// one character per pixel, each colour named by a character of a legend.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <map>
#include <string>
#include <vector>

using PixelLegend = std::map<char, QRgb>;
using PixelGrid = std::vector<std::string>;

// The pixels of `area` as characters of `legend`; a colour the legend does
// not name shows as '?', a pixel outside the picture as ' '.
inline PixelGrid GridOf(const QImage &image, const QRect &area, const PixelLegend &legend)
{
    PixelGrid grid;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::string row;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!image.rect().contains(x, y)) {
                row += ' ';
                continue;
            }
            const QRgb pixel = image.pixel(x, y) | 0xff000000;
            char name = '?';
            for (const auto &[c, colour] : legend)
                if ((colour | 0xff000000) == pixel)
                    name = c;
            row += name;
        }
        grid.push_back(row);
    }
    return grid;
}

// The smallest rectangle holding every pixel that is not `background`.
inline QRect BoundsOfNot(const QImage &image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000) != (background | 0xff000000))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

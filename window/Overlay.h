#pragma once

#include "track/TrackValues.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// The heading dial and the element overlay: the start heading as a needle in
// a circle, and the checkpoints and car starts as labelled boxes over the map.
// White is the see-through colour of both pictures.

inline constexpr int DialSize = 51;
inline constexpr QPoint NeedleStart{26, 26};
inline constexpr int NeedleLength = 25;

inline constexpr QRgb OverlayWhite = 0xffffffff;
inline constexpr QRgb OverlayBlack = 0xff000000;
inline constexpr QRgb CheckpointFill = 0xff0000ff;  // blue (0, 0, 255)
inline constexpr QRgb CarFill = 0xffff0000;         // red (255, 0, 0)
inline constexpr QRgb BoxOutline = 0xff008000;      // green (0, 128, 0)
inline constexpr QRgb CheckpointText = 0xffffff00;  // yellow (255, 255, 0)
inline constexpr QRgb CarText = 0xff000000;         // black

// Where the needle of a heading ends (the end point itself is not drawn):
// the sine gives the x offset and the cosine the y offset, so heading 0
// points down and 64 right.
QPoint NeedleEnd(int32_t heading);

// Draws the dial of `heading` onto `dial`, which becomes a 51 x 51 picture
// if it is not one yet.
void DrawHeadingDial(QImage &dial, int32_t heading);

// The labels' font: the window's font drawn without smoothing, so that a
// label has exactly two colours, its text and its cell.
QFont LabelFont(const QFont &windowFont);

// Draws the overlay of `numbers` onto `overlay`, which becomes a 512 x 256
// picture if it is not one yet: cleared white, then the four checkpoints
// and the eight cars, each box followed by its label in the label font of
// `windowFont`. Returns the part of the picture that is not white (the boxes
// and labels).
QRect DrawElementOverlay(QImage &overlay, const TrackNumbers &numbers, const QFont &windowFont);

// Draws the overlay onto a map picture as the window shows it over the map:
// every pixel of the overlay that is not white.
void DrawOverlayOnto(QImage &picture, const QImage &overlay);

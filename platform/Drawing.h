#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// Drawing on a QImage with the editor's pixel geometry: a rectangle is
// (left, top, right, bottom) with the right column and bottom row excluded;
// corners given in the other order draw between the same lines; zero width or
// height draws nothing; everything is clipped at the picture's edges.
// Every function returns the pixels it may have changed (clipped), for
// repainting only that part of a control.

QRect FillRect(QImage &image, int left, int top, int right, int bottom, QRgb colour);

// One-pixel outline in `pen` on the rectangle's border, interior in `brush`.
QRect DrawRectangle(QImage &image, int left, int top, int right, int bottom, QRgb pen, QRgb brush);

// The ellipse inscribed in the rectangle: one-pixel outline, filled inside.
QRect DrawEllipse(QImage &image, int left, int top, int right, int bottom, QRgb pen, QRgb brush);

// One pixel wide from (x0, y0) towards (x1, y1); the end point is not drawn.
QRect DrawLine(QImage &image, int x0, int y0, int x1, int y1, QRgb colour);

// Copies the source rectangle (sl, st, sr, sb) one to one to (dx, dy) in the
// destination. Parts of either rectangle outside its picture are skipped.
QRect CopyRect(QImage &dest, int dx, int dy, const QImage &source, int sl, int st, int sr, int sb);

// Text with its cell (text width by line height, top-left at (x, y)) filled
// opaquely in `background`.
QRect DrawText(QImage &image, int x, int y, const QString &text, const QFont &font, QRgb textColour, QRgb background);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// Decodes a Windows bitmap (".bmp") into true colour (Format_RGB32), reading
// every pixel from the file itself: 1, 4 and 8 bits with a palette,
// run-length 4 and 8 bits, 16, 24 and 32 bits (with or without bit fields),
// bottom-up or top-down, any header from the 12-byte core one to the
// 124-byte fifth version. Pixels a run-length picture skips (a jump, an
// early end of line or of the picture) take palette colour 0.
//
// Raises EditorError "Image bitmap incorrecte" for anything that is not such
// a bitmap or does not hold all it claims: pixel data shorter than the header
// says, a pixel offset outside the file, run-length data that runs past its
// rows or ends before the picture does, a palette index the palette does not
// hold. A header claiming more than the picture limit raises libjpeg's
// "image too big" error before anything is allocated.
QImage DecodeBitmap(const QByteArray &bytes);

// The size a bitmap's header claims (height as a positive number), from its
// first bytes alone (the first 64 are enough); nothing when they are no
// bitmap header.
std::optional<QSize> BitmapSize(const QByteArray &head);

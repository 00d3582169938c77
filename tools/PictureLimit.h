#pragma once

#include "platform/EditorError.h"

#include <QtGlobal>

// The largest picture any reader decodes: 16384 pixels a side and 256 MiB in
// true colour (four bytes a pixel), the limit Qt applies to its own readers.
// A header that claims more is refused before anything is allocated for it.
inline constexpr qint64 MaxPictureSide = 16384;
inline constexpr qint64 MaxPictureBytes = qint64(256) << 20;

// True when a picture of this size may be decoded (both sides at least 1).
constexpr bool WithinPictureLimit(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= MaxPictureSide && height <= MaxPictureSide
        && width * height * 4 <= MaxPictureBytes;
}

// "Erreur JPEG #<n>" with libjpeg's message number: how every libjpeg
// error reaches the user.
EditorError JpegError(int messageCode);

// libjpeg's "image too big" error, given for a picture of any kind whose
// header claims more than the limit.
EditorError PictureTooBig();

#include "tools/PictureLimit.h"

#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the message numbers.
#include <jerror.h>

EditorError JpegError(int messageCode)
{
    return EditorError(QStringLiteral("Erreur JPEG #%1").arg(messageCode));
}

EditorError PictureTooBig()
{
    return JpegError(JERR_IMAGE_TOO_BIG);
}

#include "tools/PictureLimit.h"

#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the message numbers.
#include <jerror.h>

EditorError JpegError(int messageCode)
{
    return EditorError(FailureKind::JpegError, {.number = messageCode});
}

EditorError PictureTooBig()
{
    return JpegError(JERR_IMAGE_TOO_BIG);
}

#pragma once

#include <QByteArray>
#include <QImage>

// The pictures built into the program.

// The tile sheet exactly as carried: a 128 x 128 BMP of 4 bits per pixel with
// the 16-colour palette, rows bottom-up (8192 bytes of pixels).
QByteArray BuiltInTileSheetBmp();

// The 16 x 16 window icon and the 32 x 32 program icon, ARGB with a
// transparent background.
QImage WindowIcon();
QImage ProgramIcon();

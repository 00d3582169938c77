#pragma once

#include "app/CommandLine.h"
#include "app/TrackInput.h"

#include <QImage>
#include <QTextStream>

// --picture: the slot's map as a picture file, in colour or as the
// calculator shows it, with the element overlay or without. It draws what
// the window's map shows once the track is loaded, with the window's own
// overlay and font, so it needs a GUI application (no display: the
// offscreen platform does).

// The map of a loaded track as the window shows it: every cell drawn from
// the built-in sheet, in colour or in the calculator view, the overlay of
// the cars and checkpoints over it when `elements`; at `zoom` each pixel as
// a zoom x zoom square, as the window's zoomed view shows it. 512 x 256 at
// zoom 1, Format_RGB32.
QImage TrackPicture(const LimitedTrack &track, bool calculator, bool elements, int zoom = 1);

// Loads the slot's track file of the folder as "Load" does and writes its
// picture as a PNG file, atomically (an existing file stays as it was when
// the new one cannot be written whole). The picture file is named from the
// folder the program was started in. Exit status 3 when the folder or the
// track file cannot be read, 4 when the picture cannot be written.
int RunPicture(const Command &command, QTextStream &err);

#pragma once

// Reads the pictures the widget style paints controls with (today the group
// box frame) before the first paint, naming their format. Left to itself,
// the style loads such a picture by its file name alone, and Qt's reader
// then loads every image format plugin to ask whether it knows the file,
// although the format is built in. The picture lands in the pixmap cache
// under the names the style looks it up by, so the style draws the very
// same pixels. Call once the application object exists; calling again
// changes nothing.
void PreloadStylePictures();

#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG picture with libjpeg into true colour (Format_RGB32).
// Raises EditorError "Erreur JPEG #<n>" with libjpeg's message number when
// the data cannot be decoded, also when the file is cut short after its
// header (rather than handing back a picture greyed out below the cut).
QImage DecodeJpeg(const QByteArray &bytes);

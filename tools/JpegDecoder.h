#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>

#include <optional>

// Decodes a JPEG picture with libjpeg into true colour (Format_RGB32).
// Raises EditorError "Erreur JPEG #<n>" with libjpeg's message number when
// the data cannot be decoded, and also for every corrupt-data warning, for
// which libjpeg would hand back pixels it made up (a file cut short after
// its header, a marker inside the scan, ...); other warnings (an unknown
// JFIF revision, say) leave the pixels alone and pass. A header claiming
// more than the picture limit gives libjpeg's "image too big" error before
// anything is allocated for the picture.
QImage DecodeJpeg(const QByteArray &bytes);

// The size a JPEG's frame header claims, reading the file only up to that
// header (segments before it are skipped, not read); nothing when no frame
// header comes before the first scan.
std::optional<QSize> JpegSize(QIODevice &file);

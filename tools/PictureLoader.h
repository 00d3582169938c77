#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Loads a picture file to serve as the tile sheet. The kind is chosen by the
// extension, letter case ignored: ".bmp" a bitmap, ".ico" an icon (drawn on
// white, so transparent parts are white), ".jpg" and ".jpeg" a JPEG picture
// (libjpeg), ".emf" and ".wmf" a metafile, which cannot be drawn here and is
// refused as "MetaFichier incorrect". Every picture comes back in true colour
// (Format_RGB32) at its own size. Each reader refuses a file that does not
// hold every pixel it claims, and a header claiming more than the picture
// limit (PictureLimit.h) before anything is allocated for it.
//
// Raises EditorError: "Extension de fichier graphique inconnue (.<ext>)",
// "Impossible d'ouvrir le fichier <full name>", "Image bitmap incorrecte",
// "Image icône incorrecte", "MetaFichier incorrect", "Erreur JPEG #<n>"
// (also for a picture of any kind over the limit: libjpeg's "image too big").
QImage LoadPicture(const QString &fileName);

// The size the picture file's header claims, read from the header alone;
// nothing for a file that cannot be opened or is no plain file (a folder, a
// named pipe, a device), has none of the picture extensions, is a metafile,
// or whose header cannot be read.
std::optional<QSize> PictureSize(const QString &fileName);

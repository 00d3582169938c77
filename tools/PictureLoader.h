#pragma once

#include <QImage>
#include <QString>

// Loads a picture file to serve as the tile sheet. The kind is chosen by the
// extension, letter case ignored: ".bmp" a bitmap, ".ico" an icon (drawn on
// white, so transparent parts are white), ".jpg" and ".jpeg" a JPEG picture
// (libjpeg), ".emf" and ".wmf" a metafile, which cannot be drawn here and is
// refused as "MetaFichier incorrect". Every picture comes back in true colour
// (Format_RGB32) at its own size.
//
// Raises EditorError: "Extension de fichier graphique inconnue (.<ext>)",
// "Impossible d'ouvrir le fichier <full name>", "Image bitmap incorrecte",
// "Image icône incorrecte", "MetaFichier incorrect", "Erreur JPEG #<n>".
QImage LoadPicture(const QString &fileName);

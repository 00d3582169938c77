#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files of the current folder, with the toolkit's messages.

// The whole file; EditorError "Impossible d'ouvrir le fichier <name>" when it
// cannot be opened.
QByteArray ReadWholeFile(const QString &fileName);

// As ReadWholeFile, but nothing when the file holds more than maxBytes (only
// maxBytes + 1 bytes are ever read).
std::optional<QByteArray> ReadFileUpTo(const QString &fileName, qint64 maxBytes);

// Writes the file in one piece, atomically: a temporary file in the same
// folder, then a rename over the old one, so a failure leaves an existing
// file exactly as it was. EditorError "Impossible de créer le fichier <name>"
// when it cannot be created, "Erreur d'écriture dans le flux" when the bytes
// cannot all be written.
void WriteWholeFile(const QString &fileName, const QByteArray &bytes);

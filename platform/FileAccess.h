#pragma once

#include "platform/EditorError.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Files of the current folder, with the toolkit's messages.

// The file layer's three messages, built here only, for whoever must report
// what the file layer would: "Impossible d'ouvrir le fichier <name>",
// "Impossible de créer le fichier <name>", "Erreur d'écriture dans le flux".
EditorError CannotOpenFile(const QString &fileName);
EditorError CannotCreateFile(const QString &fileName);
EditorError CannotWriteStream();

// The whole file; EditorError "Impossible d'ouvrir le fichier <name>" when it
// cannot be opened or is no regular file (a named pipe, a device or a folder
// is refused at once, without waiting).
QByteArray ReadWholeFile(const QString &fileName);

// As ReadWholeFile, but nothing when the file holds more than maxBytes (only
// maxBytes + 1 bytes are ever read).
std::optional<QByteArray> ReadFileUpTo(const QString &fileName, qint64 maxBytes);

// Writes the file in one piece, atomically: a temporary file in the same
// folder, synced to disk, then a rename over the old one, so a failure leaves
// an existing file exactly as it was. EditorError "Impossible de créer le
// fichier <name>" when it cannot be created or an existing one may not be
// replaced (read-only, for root too, or no regular file); "Erreur d'écriture
// dans le flux" when the bytes cannot all be written, synced or put in place.
void WriteWholeFile(const QString &fileName, const QByteArray &bytes);

// The call that makes a written file durable (fsync of its descriptor),
// true on success. A test puts in one that fails; returns the one replaced.
using SyncToDisk = std::function<bool(int fd)>;
SyncToDisk ReplaceSyncToDisk(SyncToDisk sync);

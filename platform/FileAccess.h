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
// That is the window's text; the command line's (EditorError::detailed)
// names the file with its folder and adds the reason after a colon:
// "Impossible d'ouvrir le fichier /x/VLTRACK5.vlt: No such file or directory".
EditorError CannotOpenFile(const QString &fileName, const QString &reason = QString());
EditorError CannotCreateFile(const QString &fileName, const QString &reason = QString());
EditorError CannotWriteStream();
EditorError CannotWriteStream(const QString &fileName, const QString &reason);

// Why a file cannot be read, as the command line says it: the system's
// reason ("No such file or directory", "Permission denied", "Is a
// directory"), what the entry is when it is no regular file ("a named pipe,
// not a regular file"), or "the folder <folder> does not exist"; nothing
// when it can be read.
QString UnreadableReason(const QString &fileName);

// EditorError "Impossible d'ouvrir le fichier <name>" (with the reason in
// its detailed text) unless the file, named by the bytes the system gave,
// opens for reading as a regular file; a named pipe or a device is refused
// at once, without waiting for a writer.
void MustBeReadableFile(const QString &fileName);

// Why a folder cannot be entered, as a whole message: "the folder <folder>
// does not exist" or "cannot enter the folder <folder>: <the system's
// reason>", the folder with its own folder; nothing when it can be entered.
QString FolderProblem(const QString &folder);

// The whole file; EditorError "Impossible d'ouvrir le fichier <name>" (with
// the reason in its detailed text) when it cannot be opened or is no regular
// file (a named pipe, a device or a folder is refused at once, without
// waiting).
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

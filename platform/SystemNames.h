#pragma once

#include <QByteArray>
#include <QString>

// File and folder names as the system names them. A name is any bytes; its
// text (QString::fromLocal8Bit, as Qt reads the arguments and the file
// system) need not turn back into the same bytes when it is not valid in the
// system's encoding (a folder "bad\xffbyte" reads as "bad\ufffdbyte"). The
// program keeps the bytes of its arguments, so that a name given on its
// command line reaches the system as it was given.

// Keeps the bytes of the program's arguments; main() calls it first.
void KeepSystemNames(int argc, char **argv);

// The bytes of the name whose text is `text`: those of an argument that reads
// as `text` (whole, or its part after "--option="), else `text` in the
// system's encoding.
QByteArray SystemName(const QString &text);

// Makes the folder of that name the current folder; false when it cannot
// be entered (then the current folder stays).
bool EnterSystemFolder(const QString &folder);

// The folder of the file of that name, as bytes ("." for a bare name).
QByteArray SystemFolderOf(const QString &file);

// Whether the current folder's name reads back into its own bytes, so that
// Qt's text of it (QDir::currentPath()) names it.
bool CurrentFolderNameIsText();

// The running program's own file, with its folder: the application object's
// where there is one, else the system's (/proc/self/exe), so that a run
// without an application object knows it too; empty when neither tells.
QString RunningProgramPath();

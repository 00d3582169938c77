#include "app/TrackInput.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "track/HeldValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

HeldTrack HeldFrom(const LoadedTrack &loaded)
{
    HeldTrack held;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            held.map.write(x, y, loaded.codes[y * TrackMap::Columns + x]);
    held.title = loaded.title;
    held.numbers = AsFieldsHold(loaded.numbers);
    return held;
}

HeldTrack ReadSlotTrack(const QString &slot)
{
    LineBuffer buffer;
    try {
        return HeldFrom(ReadTrack(slot, buffer));
    } catch (const EditorError &error) {
        throw CommandFailure(ExitInput, error.message());
    }
}

void EnterFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir() || !QDir::setCurrent(folder))
        throw CommandFailure(ExitInput, QStringLiteral("cannot enter the folder %1").arg(folder));
}

ImportedTrack ReadTrackProgram(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw CommandFailure(ExitInput, QStringLiteral("Impossible d'ouvrir le fichier %1").arg(path));
    file.close();

    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(QFile::encodeName(path).toStdString());
    } catch (const ProgramFileUnreadable &error) {
        throw CommandFailure(ExitInput, QString::fromLocal8Bit(error.what()));
    } catch (const std::runtime_error &error) {
        throw CommandFailure(ExitNotATrack, QString::fromLocal8Bit(error.what()));
    }
    ImportedTrack imported;
    try {
        imported.track = ReadExportBlock(
            QByteArrayView(reinterpret_cast<const char *>(program.bytes.data()), qsizetype(program.bytes.size())));
    } catch (const EditorError &error) {
        throw CommandFailure(ExitNotATrack, QStringLiteral("%1: %2").arg(path, error.message()));
    }
    const QString name = QString::fromStdString(program.name);
    imported.slot = TrackSlots().contains(name) ? name : TrackSlots().constFirst();
    return imported;
}

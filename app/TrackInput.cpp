#include "app/TrackInput.h"

#include "packer/ProgramFile.h"
#include "platform/FileAccess.h"
#include "track/ExportBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

LimitedTrack LimitTrack(const LoadedTrack &loaded)
{
    LimitedTrack limited;
    limited.map = LoadedMap(loaded);
    limited.title = loaded.title;
    limited.numbers = LimitedNumbers(loaded.numbers);
    return limited;
}

LimitedTrack ReadSlotTrack(const QString &slot)
{
    LineBuffer buffer;
    try {
        return LimitTrack(ReadTrack(slot, buffer));
    } catch (const EditorError &error) {
        throw CommandFailure(ExitInput, error);
    }
}

void EnterFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    if (const QString problem = FolderProblem(folder); !problem.isEmpty())
        throw CommandFailure(ExitInput, problem);
    if (!QDir::setCurrent(folder))
        throw CommandFailure(ExitInput, QStringLiteral("cannot enter the folder %1").arg(folder));
}

ImportedTrack ReadTrackProgram(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    {
        const QString reason = UnreadableReason(path);
        throw CommandFailure(ExitInput, CannotOpenFile(path, reason.isEmpty() ? file.errorString() : reason));
    }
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

#include "app/TrackInput.h"

#include "packer/ProgramFile.h"
#include "platform/SystemNames.h"
#include "platform/FileAccess.h"
#include "track/ExportBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (!EnterSystemFolder(folder))
        throw CommandFailure(ExitInput, QStringLiteral("cannot enter the folder %1").arg(folder));
}

ImportedTrack ReadTrackProgram(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    // The file by the bytes the system named it with.
    const QByteArray systemName = SystemName(path);
    const int fd = ::open(systemName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const int openError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!regular) {
        const QString reason = UnreadableReason(path);
        throw CommandFailure(ExitInput, CannotOpenFile(path, reason.isEmpty() ? qt_error_string(openError) : reason));
    }

    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(systemName.toStdString());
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

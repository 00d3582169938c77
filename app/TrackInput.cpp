/*
 * Reads tracks from slot files and calculator programs, and turns the failures of the readers
 * below it into CommandFailure with an exit status. ReadSlotTrack limits the numbers at once
 * through LimitTrack, whereas ReadTrackProgram hands back the track as loaded, so its caller still
 * has to apply the limits.
 */
#include "app/TrackInput.h"

#include "packer/ProgramFile.h"
#include "platform/SystemNames.h"
#include "platform/FileAccess.h"
#include "track/ExportBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    // Asked first because it can give the reason; the failed entry below has only a general
    // message.
    if (const QString problem = FolderProblem(folder); !problem.isEmpty())
        throw CommandFailure(ExitInput, problem);
    if (!EnterSystemFolder(folder))
        throw CommandFailure(ExitInput, QStringLiteral("cannot enter the folder %1").arg(folder));
}

namespace {

// A message of the program file reader, which names the file as it was
// given: the window keeps it so, the command line names the file with its
// folder.
EditorError NamedWithFolder(const QString &message, const QString &path)
{
    const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString detailed = message;
    // The path is escaped, so its dots match only dots, and must stand as a whole word: "a.8xp" is
    // found in "cannot read a.8xp: ..." but not inside "ba.8xp".
    const QRegularExpression named(QStringLiteral("(^|\\s)") + QRegularExpression::escape(path)
                                   + QStringLiteral("(?=[:\\s]|$)"));
    const QRegularExpressionMatch match = named.match(message);
    // Group 1 is the blank before the name, or empty at the start of the message; adding its
    // length keeps that blank. In "cannot read a.8xp" the match starts at 11, and 5 characters are
    // replaced from 12.
    if (match.hasMatch() && absolute != path)
        detailed.replace(match.capturedStart() + match.capturedLength(1), path.size(), absolute);
    return EditorError(message, detailed);
}

} // namespace

ImportedTrack ReadTrackProgram(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    try {
        MustBeReadableFile(path);
    } catch (const EditorError &error) {
        throw CommandFailure(ExitInput, error);
    }
    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(SystemName(path).toStdString());
    } catch (const ProgramFileUnreadable &error) {
        // Handlers are tried in order: this one takes the unreadable file as ExitInput, and the
        // next gives other runtime errors ExitNotATrack.
        throw CommandFailure(ExitInput, NamedWithFolder(QString::fromLocal8Bit(error.what()), path));
    } catch (const std::runtime_error &error) {
        throw CommandFailure(ExitNotATrack, NamedWithFolder(QString::fromLocal8Bit(error.what()), path));
    }
    ImportedTrack imported;
    try {
        // The view borrows the bytes of program, which must stay alive during the call.
        imported.track = ReadExportBlock(
            QByteArrayView(reinterpret_cast<const char *>(program.bytes.data()), qsizetype(program.bytes.size())));
    } catch (const EditorError &error) {
        // The path is put in front so that NamedWithFolder finds it there. Both values go into one
        // arg() call, so a "%2" within the path is not taken for a marker.
        throw CommandFailure(ExitNotATrack, NamedWithFolder(QStringLiteral("%1: %2").arg(path, error.message()), path));
    }
    const QString name = QString::fromStdString(program.name);
    imported.slot = TrackSlots().contains(name) ? name : TrackSlots().constFirst();
    return imported;
}

/*
 * Reads a calculator program file back into a track. The file is opened once, and the check of its
 * type and the reading use that same descriptor; the program's bytes are then taken apart as an
 * export block. Each stage turns its failure into a TrackProgramError of its own kind: the file
 * cannot be read, is no program file, or holds no track. The slot is settled last, from the
 * program's name.
 */
#include "track/TrackProgram.h"

#include "platform/FileAccess.h"
#include "platform/SystemNames.h"
#include "track/ExportBlock.h"
#include "track/TrackValues.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WithFolder(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A problem of the program file reader, the file named as given for the
// window and with its folder, and the reader's words, for the command line.
EditorError Named(FailureKind kind, const ProgramFileProblem &problem, const QString &path)
{
    // When the problem names no file, its words get a leading ": " so that they can follow the
    // path.
    const QString rest = QString::fromLocal8Bit(problem.rest());
    return EditorError(kind, {.file = path,
                              .path = WithFolder(path),
                              .reason = problem.file().empty() ? QStringLiteral(": ") + rest : rest});
}

// Closes the file on every way out of ReadTrackProgram, exceptions included; a failed open leaves
// -1, which is not closed.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TrackProgram ReadTrackProgram(const QString &path)
{
    using Kind = TrackProgramError::Kind;
    // Opened once, without waiting on a named pipe or a device; what cannot
    // be opened as a regular file gets the file layer's words.
    const Descriptor file{::open(SystemName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    // Kept at once, because later calls may overwrite errno before the message is made.
    const int openError = errno;
    struct stat status {};
    // fstat asks about the file already open, so a path that is replaced meanwhile cannot change
    // the answer.
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString reason = UnreadableReason(path);
        throw TrackProgramError(Kind::Unreadable,
                                CannotOpenFile(path, reason.isEmpty() ? qt_error_string(openError) : reason));
    }
    TrackProgram read;
    try {
        // ProgramFileUnreadable has to be caught first: it is also a ProgramFileProblem, and the
        // general handler would report it as the wrong kind.
        read.program = ReadProtectedProgram(file.fd, SystemName(path).toStdString());
    } catch (const ProgramFileUnreadable &problem) {
        throw TrackProgramError(Kind::Unreadable, Named(FailureKind::ProgramFileUnreadable, problem, path));
    } catch (const ProgramFileProblem &problem) {
        throw TrackProgramError(Kind::NotAProgramFile, Named(FailureKind::NotAProgramFile, problem, path));
    }
    try {
        // The view only borrows the bytes, which stay in `read.program` and are returned along
        // with the track.
        read.track = ReadExportBlock(QByteArrayView(reinterpret_cast<const char *>(read.program.bytes.data()),
                                                    qsizetype(read.program.bytes.size())));
    } catch (const EditorError &error) {
        throw TrackProgramError(Kind::NotATrack, EditorError(FailureKind::NotATrackProgram,
                                                             {.file = path,
                                                              .path = WithFolder(path),
                                                              .reason = QStringLiteral(": ") + error.detailed()}));
    }
    const QString name = QString::fromStdString(read.program.name);
    // A program whose name is not one of the slots goes to the first slot.
    read.slot = TrackSlots().contains(name) ? name : TrackSlots().constFirst();
    return read;
}

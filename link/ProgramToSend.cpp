/*
 * Reads a program file for sending in three passes, opening it, reading it as a protected program
 * and checking the track's block within, and turns a failure of these into a ProgramFileError
 * whose kind says which sort it was.
 */
#include "link/ProgramToSend.h"

#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "platform/SystemNames.h"
#include "track/ExportBlock.h"


ProtectedProgram ReadProgramToSend(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    try {
        MustBeReadableFile(path);
    } catch (const EditorError &error) {
        throw ProgramFileError(ProgramFileError::Unreadable, error.message(), error.detailed());
    }

    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(SystemName(path).toStdString());
    } catch (const std::runtime_error &error) {
        throw ProgramFileError(ProgramFileError::NotATrack, QString::fromLocal8Bit(error.what()));
    }
    // Called only for its exceptions: the block is parsed over the program's own bytes and the
    // result dropped.
    try {
        ReadExportBlock(QByteArrayView(reinterpret_cast<const char *>(program.bytes.data()),
                                       qsizetype(program.bytes.size())));
    } catch (const EditorError &error) {
        throw ProgramFileError(ProgramFileError::NotATrack, QStringLiteral("%1: %2").arg(path, error.message()));
    }
    return program;
}

#include "link/ProgramToSend.h"

#include "platform/EditorError.h"
#include "track/ExportBlock.h"

#include <QFile>
#include <QFileInfo>

ProtectedProgram ReadProgramToSend(const QString &path)
{
    // A file that cannot be opened is told apart from one that opens and
    // holds something else.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ProgramFileError(ProgramFileError::Unreadable, QStringLiteral("Impossible d'ouvrir le fichier %1").arg(path));
    file.close();

    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(QFile::encodeName(path).toStdString());
    } catch (const std::runtime_error &error) {
        throw ProgramFileError(ProgramFileError::NotATrack, QString::fromLocal8Bit(error.what()));
    }
    try {
        ReadExportBlock(QByteArrayView(reinterpret_cast<const char *>(program.bytes.data()),
                                       qsizetype(program.bytes.size())));
    } catch (const EditorError &error) {
        throw ProgramFileError(ProgramFileError::NotATrack, QStringLiteral("%1: %2").arg(path, error.message()));
    }
    return program;
}

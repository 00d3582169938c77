#include "platform/FileAccess.h"

#include "platform/EditorError.h"

#include <QFile>
#include <QSaveFile>

namespace {

[[noreturn]] void ThrowOpenError(const QString &fileName)
{
    throw EditorError(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(fileName));
}

} // namespace

QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowOpenError(fileName);
    return file.readAll();
}

std::optional<QByteArray> ReadFileUpTo(const QString &fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowOpenError(fileName);
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Unbuffered: a buffered QSaveFile can lose a failed final flush and
    // commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EditorError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        throw EditorError(QStringLiteral("Erreur d'écriture dans le flux"));
    }
    if (!file.commit()) {
        // The bytes went out but the new file could not take the old one's
        // place: as far as the user can tell it was never created.
        if (file.error() == QFileDevice::RenameError)
            throw EditorError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
        throw EditorError(QStringLiteral("Erreur d'écriture dans le flux"));
    }
}

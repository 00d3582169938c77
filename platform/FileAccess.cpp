#include "platform/FileAccess.h"

#include "platform/EditorError.h"
#include "platform/SystemNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

EditorError CannotOpenFile(const QString &fileName)
{
    return EditorError(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(fileName));
}

EditorError CannotCreateFile(const QString &fileName)
{
    return EditorError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
}

EditorError CannotWriteStream()
{
    return EditorError(QStringLiteral("Erreur d'écriture dans le flux"));
}

namespace {

[[noreturn]] void ThrowOpenError(const QString &fileName)
{
    throw CannotOpenFile(fileName);
}

[[noreturn]] void ThrowCreateError(const QString &fileName)
{
    throw CannotCreateFile(fileName);
}

[[noreturn]] void ThrowWriteError()
{
    throw CannotWriteStream();
}

#ifdef Q_OS_UNIX
bool SyncFile(int fd) { return ::fsync(fd) == 0; }
#else
// QSaveFile::commit syncs on its own there (and ignores a failure).
bool SyncFile(int) { return true; }
#endif

SyncToDisk &CurrentSync()
{
    static SyncToDisk sync = SyncFile;
    return sync;
}

#ifdef Q_OS_UNIX
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
#endif

// Opens a regular file for reading without ever waiting: a named pipe, a
// device or a folder is refused before it is opened (opening a pipe waits
// for a writer, reading a device may never end), and the open itself does
// not wait should one take the file's place meanwhile.
void OpenForReading(QFile &file, const QString &fileName)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        ThrowOpenError(fileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenError(fileName);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ThrowOpenError(fileName);
    }
#else
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        ThrowOpenError(fileName);
#endif
}

// Whether an existing entry of that name must not be replaced: anything but
// a regular file, or a read-only one. Root passes every permission check,
// so a file that nobody may write counts as read-only for root too.
bool MustNotReplace(const QString &fileName)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return false; // nothing there yet; QSaveFile tells whether it can be created
    if (!S_ISREG(status.st_mode))
        return true;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
#else
    const QFileInfo info(fileName);
    return info.exists() && (!info.isFile() || !info.isWritable());
#endif
}

} // namespace

SyncToDisk ReplaceSyncToDisk(SyncToDisk sync)
{
    return std::exchange(CurrentSync(), std::move(sync));
}

QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName);
    return file.readAll();
}

std::optional<QByteArray> ReadFileUpTo(const QString &fileName, qint64 maxBytes)
{
    QFile file;
    OpenForReading(file, fileName);
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

#ifdef Q_OS_UNIX
// The same atomic write by the system's own calls, for a file of a current
// folder whose name is no text: QSaveFile names its files from the folder's
// text, which does not lead back to it. The temporary file lies beside the
// file, in the current folder, by a relative name.
void WriteRelativeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QByteArray temporary = QFile::encodeName(fileName) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        ThrowCreateError(fileName);
    ::fchmod(fd, 0666 & ~CurrentUmask());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t piece = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (piece < 0 && errno == EINTR)
            continue;
        if (piece <= 0)
            break;
        written += piece;
    }
    const bool synced = written == bytes.size() && CurrentSync()(fd);
    if (::close(fd) != 0 || !synced || ::rename(temporary.constData(), QFile::encodeName(fileName).constData()) != 0) {
        ::unlink(temporary.constData());
        ThrowWriteError();
    }
}
#endif

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    if (MustNotReplace(fileName))
        ThrowCreateError(fileName);
#ifdef Q_OS_UNIX
    if (QFileInfo(fileName).isRelative() && !CurrentFolderNameIsText())
        return WriteRelativeWholeFile(fileName, bytes);
#endif
    QSaveFile file(fileName);
    // Unbuffered: a buffered QSaveFile can lose a failed final flush and
    // commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowCreateError(fileName);
    // QSaveFile::commit ignores a failed sync, so the bytes are synced here,
    // before the new file takes the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush() || !CurrentSync()(file.handle())) {
        file.cancelWriting();
        ThrowWriteError();
    }
    // A failed rename leaves the old file and removes the new one.
    if (!file.commit())
        ThrowWriteError();
}

#include "platform/FileAccess.h"

#include "platform/EditorError.h"
#include "platform/SystemNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <utility>

// The file layer works over the POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name with its folder, as the command line gives it.
QString WithFolder(const QString &fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// "the folder <folder> does not exist" when the file's folder is missing,
// else nothing.
QString MissingFolder(const QString &fileName)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (folder.exists())
        return {};
    return QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder.filePath()));
}

// Why a name the system does not find is missing: its folder, when that is
// missing too, else the system's reason.
QString MissingReason(const QString &fileName, int error)
{
    if (error == ENOENT) {
        if (QString folder = MissingFolder(fileName); !folder.isEmpty())
            return folder;
    }
    return qt_error_string(error);
}

// What an entry that is there but no regular file is.
QString NotRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket, not a regular file");
    return QStringLiteral("not a regular file");
}

} // namespace

EditorError CannotOpenFile(const QString &fileName, const QString &reason)
{
    return EditorError(FailureKind::CannotOpenFile, {.file = fileName, .path = WithFolder(fileName), .reason = reason});
}

EditorError CannotCreateFile(const QString &fileName, const QString &reason)
{
    return EditorError(FailureKind::CannotCreateFile,
                       {.file = fileName, .path = WithFolder(fileName), .reason = reason});
}

EditorError CannotWriteStream()
{
    return EditorError(FailureKind::CannotWriteStream, {});
}

EditorError CannotWriteStream(const QString &fileName, const QString &reason)
{
    return EditorError(FailureKind::CannotWriteStream,
                       {.file = fileName, .path = WithFolder(fileName), .reason = reason});
}

QString UnreadableReason(const QString &fileName)
{
    struct stat status {};
    if (::stat(SystemName(fileName).constData(), &status) != 0)
        return MissingReason(fileName, errno);
    if (!S_ISREG(status.st_mode))
        return NotRegularReason(status.st_mode);
    if (::access(SystemName(fileName).constData(), R_OK) != 0)
        return qt_error_string(errno);
    return {};
}

void MustBeReadableFile(const QString &fileName)
{
    const int fd = ::open(SystemName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    struct stat status {};
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (fd >= 0)
        ::close(fd);
    if (regular)
        return;
    const QString reason = UnreadableReason(fileName);
    throw CannotOpenFile(fileName, reason.isEmpty() ? qt_error_string(openError) : reason);
}

QString FolderProblem(const QString &folder)
{
    const QString named = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    struct stat status {};
    if (::stat(SystemName(folder).constData(), &status) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("the folder %1 does not exist").arg(named);
        return QStringLiteral("cannot enter the folder %1: %2").arg(named, qt_error_string(errno));
    }
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("cannot enter the folder %1: %2").arg(named, qt_error_string(ENOTDIR));
    if (::access(SystemName(folder).constData(), X_OK) != 0)
        return QStringLiteral("cannot enter the folder %1: %2").arg(named, qt_error_string(errno));
    return {};
}

namespace {

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

SyncToDisk &CurrentSync()
{
    static SyncToDisk sync = SyncFile;
    return sync;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Opens a regular file for reading without ever waiting: a named pipe, a
// device or a folder is refused before it is opened (opening a pipe waits
// for a writer, reading a device may never end), and the open itself does
// not wait should one take the file's place meanwhile.
void OpenForReading(QFile &file, const QString &fileName)
{
    const QByteArray name = SystemName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        throw CannotOpenFile(fileName, MissingReason(fileName, errno));
    if (!S_ISREG(status.st_mode))
        throw CannotOpenFile(fileName, NotRegularReason(status.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw CannotOpenFile(fileName, MissingReason(fileName, errno));
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString reason = S_ISREG(status.st_mode) ? qt_error_string(errno) : NotRegularReason(status.st_mode);
        ::close(fd);
        throw CannotOpenFile(fileName, reason);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw CannotOpenFile(fileName, file.errorString());
    }
}

// Why an existing entry of that name must not be replaced, or nothing: it
// is no regular file, or a read-only one. Root passes every permission
// check, so a file that nobody may write counts as read-only for root too.
QString MustNotReplace(const QString &fileName)
{
    const QByteArray name = SystemName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return {}; // nothing there yet; QSaveFile tells whether it can be created
    if (!S_ISREG(status.st_mode))
        return NotRegularReason(status.st_mode);
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("the file is read-only");
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    return {};
}

// Why QSaveFile could not start the file: its folder, when that is missing,
// else what QSaveFile says.
QString CreateReason(const QString &fileName, const QSaveFile &file)
{
    const QString folder = MissingFolder(fileName);
    return folder.isEmpty() ? file.errorString() : folder;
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

// The same atomic write by the system's own calls, for a file whose name
// (or whose current folder's name, for a relative one) is no text: QSaveFile
// names its files from the text, which does not lead back to them. The
// temporary file lies beside the file, named by the same bytes.
void WriteWholeFileByName(const QString &fileName, const QByteArray &name, const QByteArray &bytes)
{
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw CannotCreateFile(fileName, qt_error_string(errno));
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
    bool done = written == bytes.size() && CurrentSync()(fd);
    int error = errno;
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.constData(), name.constData()) == 0;
    if (!done) {
        error = error ? error : errno;
        ::unlink(temporary.constData());
        throw CannotWriteStream(fileName, qt_error_string(error));
    }
}

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    if (const QString reason = MustNotReplace(fileName); !reason.isEmpty())
        throw CannotCreateFile(fileName, reason);
    const QByteArray name = SystemName(fileName);
    if (name != QFile::encodeName(fileName) || (QFileInfo(fileName).isRelative() && !CurrentFolderNameIsText()))
        return WriteWholeFileByName(fileName, name, bytes);
    QSaveFile file(fileName);
    // Unbuffered: a buffered QSaveFile can lose a failed final flush and
    // commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CannotCreateFile(fileName, CreateReason(fileName, file));
    // QSaveFile::commit ignores a failed sync, so the bytes are synced here,
    // before the new file takes the old one's place.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The system's reason ("File too large", "No space left on device").
        const QString reason = errno != 0 ? qt_error_string(errno) : file.errorString();
        file.cancelWriting();
        throw CannotWriteStream(fileName, reason);
    }
    errno = 0;
    if (!CurrentSync()(file.handle())) {
        const QString reason = errno != 0 ? qt_error_string(errno) : QStringLiteral("the bytes could not be synced");
        file.cancelWriting();
        throw CannotWriteStream(fileName, reason);
    }
    // A failed rename leaves the old file and removes the new one.
    if (!file.commit())
        throw CannotWriteStream(fileName, file.errorString());
}

#include "platform/FileAccess.h"

#include "platform/EditorError.h"
#include "platform/SystemNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        return {}; // nothing there yet; the write tells whether it can be created
    if (!S_ISREG(status.st_mode))
        return NotRegularReason(status.st_mode);
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("the file is read-only");
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    return {};
}

// The file a write of `name` replaces: the end of its chain of symbolic
// links, so that a link is written through to the file it names and stays a
// link; `name` itself when it is no link, or when the chain does not end.
QByteArray WrittenName(const QByteArray &name)
{
    constexpr int MostLinks = 40; // the system's own limit on following links
    QByteArray at = name;
    for (int links = 0; links < MostLinks; ++links) {
        struct stat status {};
        if (::lstat(at.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return at;
        QByteArray target(qsizetype(status.st_size > 0 ? status.st_size : 255) + 1, Qt::Uninitialized);
        const ssize_t size = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (size <= 0 || size >= target.size())
            return name;
        target.truncate(size);
        // A relative target is relative to the link's own folder.
        if (!target.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            if (slash >= 0)
                target.prepend(at.left(slash + 1));
        }
        at = target;
    }
    return name;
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

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    if (const QString reason = MustNotReplace(fileName); !reason.isEmpty())
        throw CannotCreateFile(fileName, reason);
    // By the system's own calls, so that a name (or a current folder's name,
    // for a relative one) that is no text is written by its bytes too. The
    // temporary file lies beside the file, named by the same bytes.
    const QByteArray name = SystemName(fileName);
    const bool nameIsText = name == QFile::encodeName(fileName)
                            && (!QFileInfo(fileName).isRelative() || CurrentFolderNameIsText());
    const QByteArray target = WrittenName(name);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        const QString folder = nameIsText && error == ENOENT ? MissingFolder(fileName) : QString();
        throw CannotCreateFile(fileName, folder.isEmpty() ? qt_error_string(error) : folder);
    }
    // The new file takes the old one's permissions, or a new file's.
    struct stat old {};
    ::fchmod(fd, ::stat(target.constData(), &old) == 0 ? old.st_mode & 0777 : 0666 & ~CurrentUmask());
    QString failure;
    for (qsizetype written = 0; written < bytes.size() && failure.isEmpty();) {
        const ssize_t piece = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (piece < 0 && errno == EINTR)
            continue;
        if (piece <= 0)
            failure = qt_error_string(piece < 0 ? errno : EIO); // "No space left on device", "File too large"
        else
            written += piece;
    }
    // Synced before the new file takes the old one's place.
    errno = 0;
    if (failure.isEmpty() && !CurrentSync()(fd))
        failure = errno != 0 ? qt_error_string(errno) : QStringLiteral("the bytes could not be synced");
    if (::close(fd) != 0 && failure.isEmpty())
        failure = qt_error_string(errno);
    // A failed rename leaves the old file; the new one is removed.
    if (failure.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        failure = qt_error_string(errno);
    if (!failure.isEmpty()) {
        ::unlink(temporary.constData());
        throw CannotWriteStream(fileName, failure);
    }
}

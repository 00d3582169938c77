/*
 * Runs the file reading and writing functions against real files in a temporary folder that each
 * test gets afresh. The usual path is to set up files, links or pipes there, run one call through
 * MessageOf or DetailedOf, which turn a thrown EditorError into text to compare, and then look at
 * the disk with Contents, ModeOf and entries, which don't use the functions under test. Failures
 * that are hard to get naturally come from scoped helpers that lower the file size limit or
 * replace the sync. Those act on the whole process, so a write that must succeed has to come after
 * their scope has ended.
 */
#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/PipeWatchdog.h"
#include "tests/platform/SyncReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Gives a fixed text when nothing is thrown, so a missing error shows up as a plain mismatch in
// the comparison. Only EditorError is caught; another exception goes on to the test framework.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EditorError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Reads through QFile rather than ReadWholeFile, so that a fault in the reader can't hide one in
// the writer. The fallback text keeps a file that won't open apart from an empty one.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Follows links, so a link gives the mode of its target. The mask drops the file type and keeps
// the permission, set-id and sticky bits; the -1 of a failed stat can't equal a masked mode.
mode_t ModeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

class FileAccess : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden entries are listed too, so a leftover temporary file whose name begins with a dot
    // would also be seen.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // Removes the folder and its contents when the fixture goes, after the test body has ended.
    QTemporaryDir dir;
};

TEST_F(FileAccess, WritesAndReadsBackWholeFiles)
{
    // The length is given because the text holds a NUL: without it the array would stop after the
    // first 10 of the 16 bytes.
    const QByteArray bytes("one\r\ntwo\r\n\0three", 16);
    WriteWholeFile(path("t.vlt"), bytes);
    EXPECT_EQ(ReadWholeFile(path("t.vlt")), bytes);
    // Seven bytes over sixteen: a write that didn't cut the file would leave the old tail behind
    // them.
    WriteWholeFile(path("t.vlt"), "shorter");
    EXPECT_EQ(ReadWholeFile(path("t.vlt")), "shorter");
    EXPECT_EQ(entries(), QStringList{"t.vlt"}); // no temporary file left behind
}

TEST_F(FileAccess, ReadingAMissingFileOrAFolderCannotOpen)
{
    QDir(dir.path()).mkdir("folder.vlt");
    for (const QString &name : {path("missing.vlt"), path("folder.vlt")}) {
        EXPECT_EQ(MessageOf([&] { ReadWholeFile(name); }), "Impossible d'ouvrir le fichier " + name);
        EXPECT_EQ(MessageOf([&] { ReadFileUpTo(name, 10); }), "Impossible d'ouvrir le fichier " + name);
    }
}

TEST_F(FileAccess, ReadUpToRefusesOnlyWhatIsOverTheLimit)
{
    WriteWholeFile(path("ten"), "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10, and a limit of 9 gives nullopt instead
    // of an exception.
    EXPECT_EQ(ReadFileUpTo(path("ten"), 10), QByteArray("0123456789"));
    EXPECT_EQ(ReadFileUpTo(path("ten"), 9), std::nullopt);
    WriteWholeFile(path("empty"), QByteArray());
    // An empty file under a limit of 0 is a successful read of no bytes, distinct from nullopt.
    EXPECT_EQ(ReadFileUpTo(path("empty"), 0), QByteArray());
}

TEST_F(FileAccess, AFileThatCannotBeCreatedLeavesTheFolderAsItWas)
{
    // A name that is a folder, and a folder that does not exist (running as
    // root, a read-only folder would not stop the write).
    QDir(dir.path()).mkdir("VLTRACK0.vlt");
    for (const QString &name : {path("VLTRACK0.vlt"), path("nowhere/VLTRACK0.vlt")}) {
        EXPECT_EQ(MessageOf([&] { WriteWholeFile(name, "data"); }), "Impossible de créer le fichier " + name);
        // The same list must hold for both names: the second write may not create the "nowhere"
        // folder on its way.
        EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"});
        EXPECT_TRUE(QFileInfo(path("VLTRACK0.vlt")).isDir());
    }
}

TEST_F(FileAccess, AFailedWriteLeavesTheOldFileByteForByte)
{
    const QByteArray old("the old track\r\n");
    WriteWholeFile(path("VLTRACK0.vlt"), old);
    // A write smaller than Qt's file buffer fails only when flushed.
    for (const auto &[limit, size] : {std::pair{4096, 100000}, std::pair{1000, 6318}}) {
        QString message;
        {
            // The limit covers every file this process writes, so it is lifted before the checks
            // below, whose output may itself go to a file.
            FileSizeLimit fileSizeLimit(limit);
            message = MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), QByteArray(size, 'x')); });
        }
        EXPECT_EQ(message, "Erreur d'écriture dans le flux") << size;
        EXPECT_EQ(Contents(path("VLTRACK0.vlt")), old) << size;
        EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"}) << size;
    }
}

TEST_F(FileAccess, ANamedPipeOrADeviceCannotOpenAndNothingWaits)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.vlt")).constData(), 0644), 0);
    // Opening a pipe for reading normally blocks until a writer comes. One watchdog covers both
    // reads, so fired() is asked only after the second.
    PipeWatchdog watchdog(path("pipe.vlt"));
    EXPECT_EQ(MessageOf([&] { ReadWholeFile(path("pipe.vlt")); }), "Impossible d'ouvrir le fichier " + path("pipe.vlt"));
    EXPECT_EQ(MessageOf([&] { ReadFileUpTo(path("pipe.vlt"), 10); }),
              "Impossible d'ouvrir le fichier " + path("pipe.vlt"));
    EXPECT_FALSE(watchdog.fired()) << "a read waited on the pipe";

    // A device that never ends, read only up to a limit (read whole it would
    // take all memory): opened, it would be "too large".
    ASSERT_TRUE(QFile::link("/dev/zero", path("device.vlt")));
    // Over the limit ReadFileUpTo returns nullopt without throwing, so a device that did get
    // opened would show here as "(no error)".
    EXPECT_EQ(MessageOf([&] { ReadFileUpTo(path("device.vlt"), 10); }),
              "Impossible d'ouvrir le fichier " + path("device.vlt"));
}

TEST_F(FileAccess, ARegularFileBehindALinkStillReads)
{
    WriteWholeFile(path("real.vlt"), "track");
    ASSERT_TRUE(QFile::link(path("real.vlt"), path("link.vlt")));
    EXPECT_EQ(ReadWholeFile(path("link.vlt")), "track");
    // The limit is exactly the five bytes of "track". A link's own size is the length of the path
    // it holds, which is longer here, so measuring the link instead of its target would refuse the
    // read.
    EXPECT_EQ(ReadFileUpTo(path("link.vlt"), 5), QByteArray("track"));
}

// A save through a symbolic link (or a chain of them, absolute or relative,
// or one to a file not there yet) writes the file at the chain's end and
// leaves the links as they were; the file keeps its permissions.
TEST_F(FileAccess, ASaveThroughALinkWritesTheFileItNamesAndKeepsTheLink)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const struct {
        const char *what;
        QString link, target; // the link and what it holds
        QString second;       // a link the target is in turn, to "real/end.vlt", or nothing
    } cases[] = {
        {"absolute", path("a.vlt"), path("real/a.vlt"), {}},
        {"relative", path("b.vlt"), "real/b.vlt", {}},
        {"a chain", path("c.vlt"), "c2.vlt", path("c2.vlt")},
        {"to a file not there yet", path("d.vlt"), path("real/new.vlt"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A relative target counts from the folder of the link, not from the current directory:
        // "real/b.vlt" becomes that path inside the test's folder, while an absolute target stays
        // as it is.
        const QString end = c.second.isEmpty() ? QFileInfo(dir.path(), c.target).absoluteFilePath()
                                               : path("real/end.vlt");
        // The system call stores the target text exactly as given, which keeps the relative cases
        // relative.
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(c.link).constData()), 0);
        if (!c.second.isEmpty()) {
            ASSERT_EQ(::symlink("real/end.vlt", QFile::encodeName(c.second).constData()), 0);
        }
        // Compares with the label in the table, so the two texts must be changed together.
        const bool existed = std::string(c.what) != "to a file not there yet";
        if (existed) {
            WriteWholeFile(end, "old");
            // 0640 differs from the 0644 that a new file gets under the common umask 022, so a
            // lost mode would be noticed.
            ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0640), 0);
        }
        WriteWholeFile(c.link, "new");
        EXPECT_EQ(Contents(end), "new");
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        // symLinkTarget gives an absolute path and follows one step only, so for the chain it is
        // c2.vlt, not the end file.
        EXPECT_EQ(QFileInfo(c.link).symLinkTarget(), QFileInfo(dir.path(), c.target).absoluteFilePath());
        // The umask can only be read by setting it, so it is put back at once.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        EXPECT_EQ(ModeOf(end), existed ? mode_t(0640) : mode_t(0666 & ~mask));
    }
    // One file per case and nothing else: a temporary file left beside a link's target would
    // appear here.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.vlt", "b.vlt", "end.vlt", "new.vlt"}));
}

TEST_F(FileAccess, AReadOnlyFileIsRefusedForEveryUserAndLeftAsItWas)
{
    // Root passes every permission check, so only the mode bits tell.
    SCOPED_TRACE(::geteuid() == 0 ? "as root" : "as an ordinary user");
    const QByteArray old("the old track\r\n");
    // The owner's write bit, 0200, decides: 0444, 0400 and 0500 lack it and are refused, 0644 and
    // 0600 have it and are replaced.
    const struct {
        mode_t mode;
        bool replaced;
    } table[] = {{0444, false}, {0400, false}, {0500, false}, {0644, true}, {0600, true}};
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << std::oct << row.mode);
        // The row before may have left a read-only file, which the setup write would refuse;
        // removing it needs write permission on the folder only.
        QFile::remove(path("VLTRACK0.vlt"));
        WriteWholeFile(path("VLTRACK0.vlt"), old);
        ASSERT_EQ(::chmod(QFile::encodeName(path("VLTRACK0.vlt")).constData(), row.mode), 0);

        const QString message = MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), "new"); });
        if (row.replaced) {
            EXPECT_EQ(message, "(no error)");
            EXPECT_EQ(Contents(path("VLTRACK0.vlt")), "new");
        } else {
            EXPECT_EQ(message, "Impossible de créer le fichier " + path("VLTRACK0.vlt"));
            EXPECT_EQ(Contents(path("VLTRACK0.vlt")), old);
        }
        EXPECT_EQ(ModeOf(path("VLTRACK0.vlt")), row.mode);
        EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"});
    }
}

TEST_F(FileAccess, APipeIsNeverReplacedByASave)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("VLTRACK0.vlt")).constData(), 0666), 0);
    EXPECT_EQ(MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), "data"); }),
              "Impossible de créer le fichier " + path("VLTRACK0.vlt"));
    // Looks at the type without opening, since opening a pipe to read could wait for a writer.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("VLTRACK0.vlt")).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe is still there";
}

TEST_F(FileAccess, AFailedSyncIsAWriteErrorAndKeepsTheOldFile)
{
    const QByteArray old("the old track\r\n");
    WriteWholeFile(path("VLTRACK0.vlt"), old);
    const QByteArray bytes(6318, 'x');
    // Stays -1 if the sync is never called and becomes -2 if fstat fails; neither can match the
    // expected 6318.
    qint64 sizeWhenSynced = -1;
    {
        SyncReplacement failingSync([&](int fd) {
            struct stat status {};
            sizeWhenSynced = ::fstat(fd, &status) == 0 ? status.st_size : -2;
            return false;
        });
        EXPECT_EQ(MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), bytes); }), "Erreur d'écriture dans le flux");
        // The second name has no old file, so the listing below also proves that a failed first
        // save leaves nothing.
        EXPECT_EQ(MessageOf([&] { WriteWholeFile(path("VLTRACK1.vlt"), bytes); }), "Erreur d'écriture dans le flux");
    }
    EXPECT_EQ(sizeWhenSynced, bytes.size()) << "the sync comes after every byte is written";
    EXPECT_EQ(Contents(path("VLTRACK0.vlt")), old);
    EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"});

    // With the real sync back, the same write goes through.
    WriteWholeFile(path("VLTRACK0.vlt"), bytes);
    EXPECT_EQ(Contents(path("VLTRACK0.vlt")), bytes);
}

// mkpath returns true, so the sync counts as successful and the save goes on to the rename. No
// file may exist under that name beforehand, or mkpath would fail and the sync with it.
TEST_F(FileAccess, AFailedRenameIsAWriteErrorAndLeavesNoTemporaryFile)
{
    // Between the sync and the rename a folder takes the file's place, so
    // the rename over it fails.
    SyncReplacement sync([&](int) { return QDir(dir.path()).mkpath("VLTRACK0.vlt/inside"); });
    EXPECT_EQ(MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), "data"); }), "Erreur d'écriture dans le flux");
    EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"});
    EXPECT_EQ(QDir(path("VLTRACK0.vlt")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
}

} // namespace

namespace {

// Like MessageOf, but for the longer text.
QString DetailedOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EditorError &e) {
        return e.detailed();
    }
    return QStringLiteral("(no error)");
}

// The command line's text of each failure, in English: the file with its
// folder and the reason; the window's text stays as it was.
TEST_F(FileAccess, EachFailureNamesTheFileWithItsFolderAndTheReason)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.vlt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.vlt")).constData(), 0644), 0);
    WriteWholeFile(path("locked.vlt"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked.vlt")).constData(), 0444), 0);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Read back rather than taken from dir.path(), because the system may report the folder with
    // links in its path resolved.
    const QString here = QDir::currentPath();
    struct Case {
        const char *what;
        std::function<void()> action;
        QString message, detailed;
    };
    const QString open = QStringLiteral("Impossible d'ouvrir le fichier %1");
    const QString create = QStringLiteral("Impossible de créer le fichier %1");
    const QString cannotOpen = QStringLiteral("cannot open the file %1");
    const QString cannotCreate = QStringLiteral("cannot create the file %1");
    // The actions use relative names, so message must repeat the name as given while detailed must
    // hold the full path.
    const Case cases[] = {
        {"missing", [] { ReadWholeFile("VLTRACK5.vlt"); }, open.arg("VLTRACK5.vlt"),
         cannotOpen.arg(here + "/VLTRACK5.vlt") + ": No such file or directory"},
        {"in a missing folder", [] { ReadFileUpTo("none/VLTRACK5.vlt", 10); }, open.arg("none/VLTRACK5.vlt"),
         cannotOpen.arg(here + "/none/VLTRACK5.vlt") + ": the folder " + here + "/none does not exist"},
        {"a folder", [] { ReadWholeFile("folder.vlt"); }, open.arg("folder.vlt"),
         cannotOpen.arg(here + "/folder.vlt") + ": Is a directory"},
        {"a named pipe", [] { ReadWholeFile("pipe.vlt"); }, open.arg("pipe.vlt"),
         cannotOpen.arg(here + "/pipe.vlt") + ": a named pipe, not a regular file"},
        {"a device", [] { ReadWholeFile("/dev/null"); }, open.arg("/dev/null"),
         cannotOpen.arg("/dev/null") + ": a device, not a regular file"},
        {"create in a missing folder", [] { WriteWholeFile("none/VLTRACK0.vlt", "x"); }, create.arg("none/VLTRACK0.vlt"),
         cannotCreate.arg(here + "/none/VLTRACK0.vlt") + ": the folder " + here + "/none does not exist"},
        {"create over a folder", [] { WriteWholeFile("folder.vlt", "x"); }, create.arg("folder.vlt"),
         cannotCreate.arg(here + "/folder.vlt") + ": Is a directory"},
        {"create over a read-only file", [] { WriteWholeFile("locked.vlt", "x"); }, create.arg("locked.vlt"),
         cannotCreate.arg(here + "/locked.vlt") + ": the file is read-only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each action runs twice, once per text, so it must fail without changing what the second
        // run finds.
        EXPECT_EQ(MessageOf(c.action), c.message);
        EXPECT_EQ(DetailedOf(c.action), c.detailed);
    }
    // Empty means that there is no obstacle: mode 0444 stops writing, not reading.
    EXPECT_EQ(UnreadableReason("locked.vlt"), QString());
    EXPECT_EQ(UnreadableReason("pipe.vlt"), "a named pipe, not a regular file");
    EXPECT_EQ(FolderProblem("."), QString());
    EXPECT_EQ(FolderProblem("none"), "the folder " + here + "/none does not exist");
    EXPECT_EQ(FolderProblem("locked.vlt"), "cannot enter the folder " + here + "/locked.vlt: Not a directory");
    // The current directory belongs to the whole process, and this one is about to be deleted with
    // the fixture.
    QDir::setCurrent(previous);
}

// A write that fails says the system's reason after the file.
TEST_F(FileAccess, AFailedWriteSaysWhy)
{
    // errno is set just before the failure is returned, and the detailed text must carry that
    // reason.
    SyncReplacement failing([](int) {
        errno = ENOSPC;
        return false;
    });
    // Written out instead of using the helpers, so that both texts come from one and the same
    // exception.
    try {
        WriteWholeFile(path("VLTRACK0.vlt"), "data");
        ADD_FAILURE() << "no error";
    } catch (const EditorError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Erreur d'écriture dans le flux"));
        EXPECT_EQ(e.detailed(), "cannot write the file " + path("VLTRACK0.vlt") + ": No space left on device");
    }
}

} // namespace

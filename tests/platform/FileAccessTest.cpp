#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "tests/platform/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EditorError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class FileAccess : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(FileAccess, WritesAndReadsBackWholeFiles)
{
    const QByteArray bytes("one\r\ntwo\r\n\0three", 16);
    WriteWholeFile(path("t.vlt"), bytes);
    EXPECT_EQ(ReadWholeFile(path("t.vlt")), bytes);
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
    EXPECT_EQ(ReadFileUpTo(path("ten"), 10), QByteArray("0123456789"));
    EXPECT_EQ(ReadFileUpTo(path("ten"), 9), std::nullopt);
    WriteWholeFile(path("empty"), QByteArray());
    EXPECT_EQ(ReadFileUpTo(path("empty"), 0), QByteArray());
}

TEST_F(FileAccess, AFileThatCannotBeCreatedLeavesTheFolderAsItWas)
{
    // A name that is a folder, and a folder that does not exist (running as
    // root, a read-only folder would not stop the write).
    QDir(dir.path()).mkdir("VLTRACK0.vlt");
    for (const QString &name : {path("VLTRACK0.vlt"), path("nowhere/VLTRACK0.vlt")}) {
        EXPECT_EQ(MessageOf([&] { WriteWholeFile(name, "data"); }), "Impossible de créer le fichier " + name);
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
            FileSizeLimit fileSizeLimit(limit);
            message = MessageOf([&] { WriteWholeFile(path("VLTRACK0.vlt"), QByteArray(size, 'x')); });
        }
        EXPECT_EQ(message, "Erreur d'écriture dans le flux") << size;
        EXPECT_EQ(Contents(path("VLTRACK0.vlt")), old) << size;
        EXPECT_EQ(entries(), QStringList{"VLTRACK0.vlt"}) << size;
    }
}

} // namespace

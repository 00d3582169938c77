#pragma once

// Helpers of the command-line tests: the built program run as a child
// process, temporary folders with track files, and program files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline const QString Program = QStringLiteral(VL_PROGRAM);
inline const QString PackerDir = QStringLiteral(VL_PACKER_DIR);
inline const QString SampleTrack = QStringLiteral(VL_EXAMPLES_DIR "/VLTRACK1.vlt");

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program with these arguments in `folder`, without any display
// (the forms without a window need none), with asm.bat and vellomar-pack
// of the build on PATH when `withPacker`, and with the variables `extra`
// ("NAME=value") set.
inline ProgramRun RunProgram(const QStringList &arguments, const QString &folder, bool withPacker = true,
                             const QStringList &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : extra)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const QString path = environment.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"), withPacker ? PackerDir + u':' + path : path);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(Program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "the program did not finish: " << arguments.join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The names in a folder, sorted, so a test can see that nothing was added.
inline QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

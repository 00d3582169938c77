/*
 * Turns a name's text back into bytes for system calls, by way of one process-wide copy of the
 * arguments. KeepSystemNames has to fill that list before any lookup; until then SystemName can
 * only encode the text. The list has no lock.
 */
#include "platform/SystemNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <climits>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

QList<QByteArray> &Arguments()
{
    static QList<QByteArray> arguments;
    return arguments;
}

} // namespace

void KeepSystemNames(int argc, char **argv)
{
    Arguments().clear();
    for (int i = 0; i < argc; ++i)
        Arguments().append(QByteArray(argv[i]));
}

QByteArray SystemName(const QString &text)
{
    for (const QByteArray &argument : Arguments()) {
        // The first argument that reads as the text wins, even if a later one with other bytes
        // reads the same.
        if (QString::fromLocal8Bit(argument) == text)
            return argument;
        const qsizetype equals = argument.indexOf('=');
        // Splits at the first equals sign: "--out=a=b" matches the text "a=b".
        if (argument.startsWith("--") && equals > 0 && QString::fromLocal8Bit(argument.mid(equals + 1)) == text)
            return argument.mid(equals + 1);
    }
    return QFile::encodeName(text);
}

bool EnterSystemFolder(const QString &folder)
{
    const QByteArray name = SystemName(folder);
    return !name.isEmpty() && ::chdir(name.constData()) == 0;
}

QByteArray SystemFolderOf(const QString &file)
{
    const QByteArray name = SystemName(file);
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // "/a/b" gives "/a"; for "/b" the cut would leave an empty name, so the root is named
    // outright.
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

bool CurrentFolderNameIsText()
{
    std::vector<char> buffer(PATH_MAX + 1);
    if (!::getcwd(buffer.data(), buffer.size()))
        return false;
    const QByteArray bytes(buffer.data());
    // Bytes that cannot be decoded become replacement characters, which encode differently, so the
    // comparison fails.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString RunningProgramPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

#include "track/Export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// The installed libexec folder of the package as seen from the installed
// editor's own folder; dist/CMakeLists.txt derives it from the install layout.
#ifndef VL_ASM_FOLDER_FROM_PROGRAM
#error "VL_ASM_FOLDER_FROM_PROGRAM is not defined (track/CMakeLists.txt sets it)"
#endif

namespace {

QString RunnableFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).absoluteFilePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

QString InstalledAsmFolder()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QStringLiteral(VL_ASM_FOLDER_FROM_PROGRAM));
}

QString FindAsmScript(const QString &currentFolder, const QString &installedFolder)
{
    // The current folder is looked at by its absolute path, as starting a
    // program by its bare name would search PATH only.
    const QString name = QStringLiteral("asm.bat");
    QString found = RunnableFile(currentFolder, name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = RunnableFile(installedFolder, name);
    return found;
}

bool StartAsmScript(const QString &slot)
{
    const QString program = FindAsmScript(QDir::currentPath(), InstalledAsmFolder());
    if (program.isEmpty())
        return false;
    // An argument list and no shell: the slot reaches the script as it is.
    return QProcess::startDetached(program, {slot}, QDir::currentPath());
}

#include "track/Export.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// asm.bat of the current folder, else the first one on PATH, else nothing.
// The current folder is looked at first and by its absolute path, as
// starting a program by its bare name would search PATH only.
QString FindAsmScript()
{
    const QString name = QStringLiteral("asm.bat");
    const QFileInfo local(QDir::current().absoluteFilePath(name));
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

bool StartAsmScript(const QString &slot)
{
    const QString program = FindAsmScript();
    if (program.isEmpty())
        return false;
    // An argument list and no shell: the slot reaches the script as it is.
    return QProcess::startDetached(program, {slot}, QDir::currentPath());
}

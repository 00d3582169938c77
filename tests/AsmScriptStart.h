#pragma once

#include "platform/AsmScript.h"

#include <QProcess>
#include <QString>

// asm.bat of the current folder (or PATH, or the installed folder) started
// with the slot and not waited for, as the export's tests hand it to
// ExportTrack. Whether a process was started.
inline bool StartAsmScript(const QString &slot)
{
    const QString script = FindAsmScript();
    return !script.isEmpty() && QProcess::startDetached(script, {slot});
}

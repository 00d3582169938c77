#include "app/ExitStatus.h"

#include <QCoreApplication>
#include <QFileInfo>

QString StandardErrorLine(const QString &message)
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(": ") + message;
}

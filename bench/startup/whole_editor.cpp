// The editor's window as one program, its window code linked in rather than
// loaded as a module: the floor of the window's start for the start-up
// benchmark (VL_STARTUP_EDITOR).
#include "app/ModuleEntry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION));
    return VellomarWindowMain(argc, argv);
}

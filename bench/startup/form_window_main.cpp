// The form alone as one program, its window code linked in: the yardstick of
// vl_whole_editor (the editor's window linked in the same way).
#include "app/ModuleEntry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION));
    return VellomarWindowMain(argc, argv);
}

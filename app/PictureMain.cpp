// --picture, loaded by the program when the command line asks for it.
#include "app/CommandLine.h"
#include "app/ModuleEntry.h"
#include "app/PictureRun.h"

#include "platform/SystemNames.h"

#include <QGuiApplication>
#include <QTextStream>

extern "C" __attribute__((visibility("default"))) int VellomarPictureMain(int argc, char **argv)
{
    KeepSystemNames(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream err(stderr);
    const Command command = ParseCommandLine(arguments);
    // The overlay's labels need the fonts of a GUI application, but no
    // screen: the offscreen platform draws without a display. The tiles
    // alone need neither.
    if (!command.elements) {
        QCoreApplication app(argc, argv);
        return RunPicture(command, err);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunPicture(command, err);
}

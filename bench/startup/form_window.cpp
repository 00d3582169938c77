// The yardstick of the menu bar's cost at start: the window module's entry as
// the editor's (same steps, same order), but the form is shown alone, without
// the window around it that adds the menu bar and the status bar. Built as a
// module that a copy of the program loads as it loads the window (the
// editor's very start), and linked into a program of its own beside the
// editor's window linked in (vl_whole_editor).
#include "app/BatchRuns.h"
#include "app/CommandLine.h"
#include "app/DisplayStart.h"
#include "app/ModuleEntry.h"
#include "app/OpenAtStart.h"
#include "app/PictureRun.h"
#include "assets/Assets.h"
#include "platform/SystemNames.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/FontPreload.h"
#include "window/mm.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTextStream>

extern "C" __attribute__((visibility("default"))) int VellomarWindowMain(int argc, char **argv)
{
    KeepSystemNames(argc, argv);
    QTextStream out(stdout), err(stderr);
    FontPreload fonts;
    DisplayStartWatch displayStart;
    QApplication app(argc, argv);
    displayStart.started();
    fonts.wait();
    const Command windowCommand = ParseCommandLine(QCoreApplication::arguments());
    if (windowCommand.mode == RunMode::Picture)
        return RunPicture(windowCommand, err);
    if (windowCommand.mode != RunMode::Window)
        return RunWithoutWindow(windowCommand, out, err);

    QApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(WindowIcon()));
    icon.addPixmap(QPixmap::fromImage(ProgramIcon()));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(VL_APP_ID));

    TForm1 form;
    OpenFromCommandLine(form, windowCommand.path, [](const QString &line) {
        QTextStream(stderr) << line << Qt::endl;
    });
    form.show();
    form.activateWindow();
    return app.exec();
}

// The window, loaded by the program for a run with a window (and for a
// command line that may hold the window toolkit's own options).
#include "app/BatchRuns.h"
#include "app/CommandLine.h"
#include "app/DisplayStart.h"
#include "app/ModuleEntry.h"
#include "app/OpenAtStart.h"
#include "app/PictureRun.h"
#include "window/MainWindow.h"
#include "window/mm.h"

#include "assets/Assets.h"
#include "platform/SystemNames.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/FontPreload.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTextStream>

extern "C" __attribute__((visibility("default"))) int VellomarWindowMain(int argc, char **argv)
{
    KeepSystemNames(argc, argv);
    QTextStream out(stdout), err(stderr);

    // The window's toolkit takes its own options out of the arguments before
    // the rest is read again.
    FontPreload fonts;
    // Without a display the toolkit would abort: the watch says so in one
    // line and ends with ExitNoDisplay.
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
    // Ties the window to its menu entry and icon where the desktop asks.
    QGuiApplication::setDesktopFileName(QStringLiteral(VL_APP_ID));

    MainWindow window(OpenInWindow);
    TForm1 &form = *window.form();
    if (windowCommand.cable)
        form.SendCable = windowCommand.cable;
    OpenFromCommandLine(form, windowCommand.path, [](const QString &line) {
        QTextStream(stderr) << line << Qt::endl;
    });
    window.show();
    window.activateWindow();
    return app.exec();
}

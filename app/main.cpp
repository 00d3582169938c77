// The editor: one window, until it is closed; or, with an option, one job
// without a window (see CommandLine.h).
#include "app/BatchRuns.h"
#include "app/CommandLine.h"
#include "app/DisplayStart.h"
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

#include <cstdio>

namespace {

// Whether an argument may be one of the window toolkit's own options, which
// take one dash (-platform, -style, ...); -h and -v are the program's own.
bool MayHoldToolkitOptions(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].size() > 1 && arguments[i][0] == u'-' && arguments[i][1].isLetter() && arguments[i] != u"-h"
            && arguments[i] != u"-v")
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Names of files and folders reach the system as they were given.
    KeepSystemNames(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION));
    QTextStream out(stdout), err(stderr);

    const Command command = ParseCommandLine(arguments);
    if (command.mode == RunMode::Picture) {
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
    if (command.mode != RunMode::Window && !(command.mode == RunMode::Usage && MayHoldToolkitOptions(arguments))) {
        // No window, so no widgets and no display are needed.
        QCoreApplication app(argc, argv);
        return RunWithoutWindow(command, out, err);
    }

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

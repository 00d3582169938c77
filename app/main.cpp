// The editor: one window, until it is closed; or, with an option, one job
// without a window (see CommandLine.h).
#include "app/BatchForms.h"
#include "app/CommandLine.h"
#include "app/WindowForms.h"
#include "window/mm.h"

#include "assets/Assets.h"
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Command command = ParseCommandLine(arguments);
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION));

    if (command.form != Form::Window) {
        // No window, so no widgets and no display are needed.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return RunBatchForm(command, out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(WindowIcon()));
    icon.addPixmap(QPixmap::fromImage(ProgramIcon()));
    QApplication::setWindowIcon(icon);

    TForm1 form;
    OpenFromCommandLine(form, command.path, [](const QString &line) {
        QTextStream(stderr) << line << '\n';
    });
    form.show();
    form.activateWindow();
    return app.exec();
}

// The yardstick of the menu bar's cost at start: the editor's form started
// as the editor starts it, but shown alone, without the window around it
// that adds the menu bar and the status bar.
#include "app/CommandLine.h"
#include "app/DisplayStart.h"
#include "app/OpenAtStart.h"
#include "assets/Assets.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/FontPreload.h"
#include "window/mm.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char **argv)
{
    FontPreload fonts;
    DisplayStartWatch displayStart;
    QApplication app(argc, argv);
    displayStart.started();
    fonts.wait();
    const Command command = ParseCommandLine(QCoreApplication::arguments());
    QApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(WindowIcon()));
    icon.addPixmap(QPixmap::fromImage(ProgramIcon()));
    QApplication::setWindowIcon(icon);
    TForm1 form;
    OpenFromCommandLine(form, command.path, [](const QString &) {});
    form.show();
    form.activateWindow();
    return app.exec();
}

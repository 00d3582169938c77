// The editor: one window, until it is closed.
#include "window/mm.h"

#include "assets/Assets.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/FontPreload.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char **argv)
{
    FontPreload fonts;
    QApplication app(argc, argv);
    fonts.wait();
    QApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(WindowIcon()));
    icon.addPixmap(QPixmap::fromImage(ProgramIcon()));
    QApplication::setWindowIcon(icon);

    // Declared after the application, the form is destroyed before it, as Qt requires of widgets;
    // its destructor still needs the application to take the form's event filter off.
    TForm1 form;
    form.show();
    form.activateWindow();
    return app.exec();
}

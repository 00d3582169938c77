// The second yardstick of the start-up benchmark: the bare window with one
// label in the editor's font. It costs what any window pays for its first
// line of text (the font configuration, one font, one shaped and drawn word)
// and nothing else, so it shows how much of the editor's lead over the bare
// window text alone accounts for.
#include "platform/widgets/WindowFont.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(WindowFont());
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(809, 664);
    auto *label = new QLabel(QStringLiteral("Label1"), &window);
    label->move(0, 264);
    window.show();
    return app.exec();
}

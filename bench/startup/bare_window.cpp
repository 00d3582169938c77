// The yardstick of the start-up benchmark: a bare Qt window of the editor's
// size, with nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(809, 664);
    window.show();
    return app.exec();
}

// The floor of a run without a window: a bare Qt Core application that
// starts and ends.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}

// The tile palette and painting on the map.
#include "window/mm.h"

void TForm1::Image1MouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::Image2MouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::Image2MouseMove(QObject *, Qt::KeyboardModifiers, int, int) {}

void TForm1::Image2MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
